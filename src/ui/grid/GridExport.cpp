/*
 * Turns a GridModel into separated text or CSV and fits its column widths to the cell texts.
 * StringGridText skips hidden columns and can strip mark letters through StripCellMarkers, while
 * StringGridCsv writes the cells of hidden columns too and passes them through CsvValue.
 * SaveStringGridToCsv puts the CSV in a file. The grid is changed by AutoSizeStringGridColumns
 * alone.
 */
#include "ui/grid/GridExport.h"

#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

#include <QSaveFile>
#include <QStringList>
#include <algorithm>

namespace {

// The emptiness test must come first: front() and back() need at least one character.
bool hasDigitAtAnEnd(const QString &text)
{
    return !text.isEmpty() && (text.front().isDigit() || text.back().isDigit());
}

} // namespace

// The digit test is made once, on the text as given. "12.5T*" becomes "12.5", "TT9" becomes "T9",
// and "T12.5*" stays whole because neither end is a digit. Lower-case letters are kept.
QString StripCellMarkers(const QString &text)
{
    if (!hasDigitAtAnEnd(text))
        return text;
    static const QString markers = QStringLiteral("TWAXYR*PKC");
    QString stripped = text;
    for (const QChar marker : markers) {
        const qsizetype at = stripped.indexOf(marker);
        if (at >= 0)
            stripped.remove(at, 1);
    }
    return stripped;
}

// The whole header must match, in any case: "Driver" does, "DRIVER 2" does not.
bool IsMarkerFreeHeader(const QString &header)
{
    static const QStringList headers = {
        QStringLiteral("NAME"),   QStringLiteral("DRIVER"),  QStringLiteral("DIFF"), QStringLiteral("GAP"),
        QStringLiteral("STATUS"), QStringLiteral("QSTATUS"), QStringLiteral("CLASS")};
    return headers.contains(header.toUpper());
}

QString StringGridText(const GridModel &grid, bool stripMarkers, const QString &separator,
                       const QStringList &titles)
{
    const QString between = separator.isEmpty() ? QStringLiteral("\t") : separator;
    QString text;
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            if (grid.isColumnHidden(column))
                continue;
            // A titles list shorter than the grid leaves the remaining headers as the grid has
            // them.
            const QString cell = row == 0 && column < titles.size() ? titles[column] : grid.cell(column, row);
            // The first column and the header row are never stripped. The test reads the grid's
            // own title, so relabelling through titles does not change which columns lose their
            // marks.
            if (stripMarkers && column > 0 && row > 0 && !IsMarkerFreeHeader(grid.title(column)))
                text += StripCellMarkers(cell);
            else
                text += cell;
            if (column < grid.columnCount() - 1)
                text += between;
        }
        if (row < grid.rowCount() - 1)
            text += u'\r';
    }
    return text;
}

QString CsvValue(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString StringGridCsv(const GridModel &grid, QChar separator)
{
    QString csv;
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            // The separator goes before all cells but the first, so rows have no trailing one,
            // unlike those of DataSetCsv.
            if (column > 0)
                csv += separator;
            csv += CsvValue(grid.cell(column, row), separator);
        }
        csv += QStringLiteral("\r\n");
    }
    return csv;
}

bool SaveStringGridToCsv(const GridModel &grid, const QString &fileName, QChar separator, QString *error)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("\xEF\xBB\xBF");
        file.write(StringGridCsv(grid, separator).toUtf8());
        // Commit also reports a failed write, and until it succeeds the old file is untouched.
        if (file.commit())
            return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}

void AutoSizeStringGridColumns(GridModel &grid, const TextMetrics &metrics, int padding, bool fitExactly,
                               bool includeHeader, int margin)
{
    if (margin >= 0)
        padding = 2 * margin;
    GridUpdate update(grid);
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (grid.isColumnHidden(column))
            continue;
        // Starting from the current width less the padding keeps the old width as the minimum: at
        // width 64 and padding 10, texts up to 54 leave 64 and a text of 70 gives 80. With
        // fitExactly a widest text of 40 gives 50.
        int width = fitExactly ? 0 : grid.columnWidth(column) - padding;
        for (int row = includeHeader ? 0 : 1; row < grid.rowCount(); ++row)
            width = std::max(width, metrics.width(grid.cell(column, row)));
        // A fitted column without text ends at 0, so it is hidden and later calls skip it.
        grid.setColumnWidth(column, width <= 0 ? 0 : width + padding);
    }
}
