/*
 * Manages the columns of the results grid from default set through editing to storage. A column is
 * identified by the code in its title row, and that code also selects the sample text that sizes
 * it. Defaults, the editor and LoadResultsColumns all write titles into the same grid, and
 * SaveResultsColumns stores whatever the grid then holds. Saving and loading depend on each other:
 * loading counts consecutive width keys, so saving has to remove those beyond the last column.
 */
#include "mainwindow/results/ResultsColumns.h"

#include "common/NumberText.h"
#include "mainwindow/results/ResultFieldCodes.h"
#include "platform/IniFile.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString Section = QStringLiteral("SessionResults");

QString titleKey(int column)
{
    return QStringLiteral("ColumnTitle_") + QString::number(column);
}

QString widthKey(int column)
{
    return QStringLiteral("ColumnWidth_") + QString::number(column);
}

// The texts whose width sizes the columns of the common codes.
const QHash<QString, QString> &sampleTexts()
{
    // Built once on the first call and shared afterwards. Codes without an entry have no fixed
    // sample, so SetResultsColumnWidths does not size them individually.
    static const QHash<QString, QString> samples = [] {
        QHash<QString, QString> byCode;
        byCode.insert(QStringLiteral("CK"), QStringLiteral("X"));
        for (const char *code : {"P", "St", "PIC"})
            byCode.insert(QLatin1String(code), QStringLiteral("00"));
        byCode.insert(QStringLiteral("Nr"), QStringLiteral("XXX"));
        byCode.insert(QStringLiteral("Name"), QString(20, u'X'));
        for (const char *code : {"FL", "Laps", "Pits", "LSP", "LSP_MAX", "LSP_LAST", "P2P"})
            byCode.insert(QLatin1String(code), QStringLiteral("000"));
        byCode.insert(QStringLiteral("Tire"), QStringLiteral("XX"));
        byCode.insert(QStringLiteral("± FLT"), QStringLiteral("0:00.000"));
        byCode.insert(QStringLiteral("Gap"), QStringLiteral("0:00.000"));
        byCode.insert(QStringLiteral("TOD"), QStringLiteral("00:00:00.000"));
        byCode.insert(QStringLiteral("PTS"), QStringLiteral("0000"));
        byCode.insert(QStringLiteral("CLASS"), QStringLiteral("XXXXX"));
        return byCode;
    }();
    return samples;
}

} // namespace

QStringList DefaultResultsColumns(const QString &runType)
{
    if (runType == QLatin1String("R"))
        return {QStringLiteral("CK"),  QStringLiteral("P"),      QStringLiteral("Nr"),   QStringLiteral("Name"),
                QStringLiteral("Laps"), QStringLiteral("LapTime"), QStringLiteral("Gap"), QStringLiteral("Diff"),
                QStringLiteral("Gap2Us"), QStringLiteral("LSP"),  QStringLiteral("Pits"), QStringLiteral("Status"),
                QStringLiteral("P2P"), QStringLiteral("Tire")};
    return {QStringLiteral("CK"),       QStringLiteral("P"),       QStringLiteral("Nr"),   QStringLiteral("Name"),
            QStringLiteral("FastTime"), QStringLiteral("LapTime"), QStringLiteral("Laps"), QStringLiteral("FL"),
            QStringLiteral("Gap"),      QStringLiteral("Gap2Us"),  QStringLiteral("Proj."), QStringLiteral("Status"),
            QStringLiteral("Tire")};
}

QString ToGoTitle(const QString &runType)
{
    return runType == QLatin1String("R") ? QStringLiteral("Laps To Go") : QStringLiteral("Time To Go");
}

void ApplyDefaultResultsColumns(GridModel &grid, const QString &runType)
{
    GridUpdate update(grid);
    const QStringList codes = DefaultResultsColumns(runType);
    grid.setColumnCount(int(codes.size()));
    // The titles are kept in row 0, which has to exist before they are set, even in an empty grid.
    grid.ensureRow(0);
    for (int column = 0; column < codes.size(); ++column)
        grid.setTitle(column, codes[column]);
}

void SetResultsColumnWidths(GridModel &grid, const TextMetrics &metrics, bool resetWidths, int rowSpace,
                            int resultsDigits)
{
    GridUpdate update(grid);
    grid.setDefaultRowHeight(metrics.height(QStringLiteral("Xg0")) + rowSpace);
    if (resetWidths) {
        // The 5 is the length of "0:00.", so 3 decimals pad it to 8 characters, "0:00.000". A
        // negative digit count is treated as 0.
        const QString time = PadRight(QStringLiteral("0:00."), std::max(resultsDigits, 0) + 5, u'0');
        // The default width is set before the loop so that the sample widths below override it for
        // their columns.
        grid.setDefaultColumnWidth(metrics.width(time) + 5);
    }
    for (int column = 0; column < grid.columnCount(); ++column) {
        // Setting a width would bring a hidden column back, so it is skipped unless the widths are
        // being reset.
        if (!resetWidths && grid.isColumnHidden(column))
            continue;
        const auto sample = sampleTexts().constFind(grid.title(column));
        if (sample != sampleTexts().constEnd())
            grid.setColumnWidth(column, metrics.width(*sample) + 5);
    }
}

QStringList ResultsEditorCodes(bool sorted)
{
    QStringList codes = ResultFieldCodes();
    // These three are appended before any sorting, so a sorted list has them at their alphabetical
    // places.
    codes << QStringLiteral("MNT") << QStringLiteral("BP") << QStringLiteral("WP");
    if (sorted)
        codes.sort(Qt::CaseInsensitive);
    return codes;
}

ResultsColumnEditor::ResultsColumnEditor(GridModel &grid)
    : m_grid(grid)
{
}

int ResultsColumnEditor::nrColumn() const
{
    return m_grid.findTitle(QStringLiteral("Nr"));
}

void ResultsColumnEditor::InsertColumn()
{
    GridUpdate update(m_grid);
    m_grid.ensureRow(0);
    // A selection beyond the last column is treated like none. With 3 columns the grid grows to 4
    // and column 3 becomes the selected one, so the editor has a valid column to work on.
    if (selectedColumn < 0 || selectedColumn >= m_grid.columnCount()) {
        m_grid.setColumnCount(m_grid.columnCount() + 1);
        selectedColumn = m_grid.columnCount() - 1;
    } else {
        m_grid.insertColumn(selectedColumn);
    }
    m_grid.setTitle(selectedColumn, QString());
}

void ResultsColumnEditor::DeleteColumn()
{
    if (selectedColumn >= 0)
        m_grid.removeColumn(selectedColumn);
}

void ResultsColumnEditor::changeResultsField(const QString &text, const TextMetrics &metrics, bool sortedList)
{
    if (selectedColumn < 0 || selectedColumn >= m_grid.columnCount())
        return;
    // This comes after the range check, so an emptied editor deletes a column only if the
    // selection is still inside the grid.
    if (text.isEmpty()) {
        DeleteColumn();
        return;
    }
    QString code = text;
    // The rules for cells and widths compare codes by exact case, so "laptime" has to become
    // "LapTime" to be recognised. A text that is not in the list is kept as typed.
    for (const QString &listed : ResultsEditorCodes(sortedList)) {
        if (listed.compare(text, Qt::CaseInsensitive) == 0) {
            code = listed;
            break;
        }
    }
    GridUpdate update(m_grid);
    m_grid.setTitle(selectedColumn, code);
    // The measuring starts at row 0 and follows setTitle, so the new title counts towards the
    // width and not the one it replaced.
    int width = 0;
    for (int row = 0; row < m_grid.rowCount(); ++row)
        width = std::max(width, metrics.width(m_grid.cell(selectedColumn, row)));
    m_grid.setColumnWidth(selectedColumn, width + 10);
}

void FitResultsColumnsToTexts(GridModel &grid, const TextMetrics &metrics)
{
    GridUpdate update(grid);
    for (int column = 1; column < grid.columnCount(); ++column) {
        int width = 0;
        for (int row = 0; row < grid.rowCount(); ++row)
            width = std::max(width, metrics.width(grid.cell(column, row)));
        grid.setColumnWidth(column, width + 10);
    }
}

void SaveResultsColumns(const GridModel &grid, IniFile &settings)
{
    for (int column = 0; column < grid.columnCount(); ++column) {
        settings.writeString(Section, titleKey(column), grid.title(column));
        settings.writeInteger(Section, widthKey(column), grid.columnWidth(column));
    }
    // Every column key beyond the set goes, also after a gap, so an older, wider layout leaves nothing.
    static const QRegularExpression columnKey(QStringLiteral("^Column(Title|Width)_(\\d+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString &key : settings.keys(Section)) {
        const QRegularExpressionMatch match = columnKey.match(key);
        // With 5 columns, indexes 0 to 4 stay and those from 5 up are deleted. A leftover
        // "ColumnWidth_5" would make the next load count a sixth column.
        if (match.hasMatch() && match.captured(2).toInt() >= grid.columnCount())
            settings.deleteKey(Section, key);
    }
}

bool LoadResultsColumns(GridModel &grid, const IniFile &settings)
{
    int count = 0;
    // Widths are counted and not titles, because a title may be stored empty. The first gap ends
    // the count: with keys 0, 1, 2 and 4 only three columns are loaded.
    while (settings.valueExists(Section, widthKey(count)))
        ++count;
    // Returns before the grid is touched, so a caller that gets false still has its previous
    // columns.
    if (count == 0)
        return false;
    GridUpdate update(grid);
    grid.setColumnCount(count);
    grid.ensureRow(0);
    for (int column = 0; column < count; ++column) {
        QString code = settings.readString(Section, titleKey(column));
        // A column saved without a title keeps what the grid holds there.
        if (code.isEmpty())
            continue;
        if (code == QLatin1String("LastTime"))
            code = QStringLiteral("LapTime");
        grid.setTitle(column, code);
        // The default width stands in when the stored value cannot be read as a number.
        grid.setColumnWidth(column, settings.readInteger(Section, widthKey(column), grid.defaultColumnWidth()));
    }
    return true;
}
