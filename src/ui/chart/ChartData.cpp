/*
 * Turns a chart's series into a text table for the clipboard or a CSV file. DataTable first
 * gathers the y values by rounded x and finds the span of rows; dataTable() then writes the
 * heading and walks that span, so gaps in the data become rows of blank cells. The two public text
 * functions differ just in the Form they pass, and SaveChartCsv writes the CSV form to disk.
 */
#include "ui/chart/ChartData.h"

#include "common/FormatFixed.h"
#include "platform/FormatSettings.h"
#include "ui/chart/ChartDoc.h"

#include <QHash>
#include <QSaveFile>
#include <cmath>
#include <limits>

namespace {

// A chart whose x values span more whole numbers than this (a damaged template, say) gets only this many
// rows, so a copy never runs out of memory.
constexpr qint64 MaxRows = 1000000;

enum class Form { Clipboard, Csv };

// Each series' first point per row, and the rows the x values span.
struct DataTable
{
    explicit DataTable(const ChartDoc &doc)
    {
        rows.resize(doc.seriesCount());
        for (int s = 0; s < doc.seriesCount(); ++s) {
            const QList<ChartPoint> &points = doc.series(s).points;
            for (qsizetype i = 0; i < points.size(); ++i) {
                const double x = points[i].x;
                // NaN and infinite x values have no row, and the limit keeps x where doubles still
                // hold whole numbers exactly and well inside qint64.
                if (!std::isfinite(x) || std::abs(x) > 9.0e15)
                    continue;
                const auto row = qint64(std::nearbyint(x));
                first = std::min(first, row);
                last = std::max(last, row);
                if (!rows[s].contains(row)) // the first point of a row wins
                    rows[s].insert(row, points[i].y);
            }
        }
        // Without a usable point first stays above last, and the writing loop makes no rows.
        // Otherwise rows 5 to 2000004 are cut to 5 to 1000004; later points stay in the hash
        // unread.
        if (first <= last)
            last = std::min(last, first + MaxRows - 1);
    }

    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    QList<QHash<qint64, double>> rows;
};

QString dataTable(const ChartDoc &doc, int decimals, Form form)
{
    const QChar separator = form == Form::Csv ? u',' : u'\t';
    const QString lineEnd = form == Form::Csv ? QStringLiteral("\r\n") : QStringLiteral("\r");
    const QChar decimal = FormatSettings::decimalSeparator();

    QString text = u'#' + separator;
    for (const ChartSeries &series : doc.allSeries()) {
        const QString title =
            form == Form::Csv ? QString(series.title).replace(u'"', QStringLiteral("\"\"")) : series.title;
        text += u'"' + title + u'"' + separator;
    }
    text += lineEnd;

    const DataTable table(doc);
    for (qint64 row = table.first; row <= table.last; ++row) {
        text += QString::number(row) + separator;
        for (const auto &series : table.rows) {
            const auto cell = series.constFind(row);
            if (cell == series.constEnd()) {
                text += u' ';
            } else {
                QString value = FormatFixed(cell.value(), 6, decimals);
                // The value is formatted with the current decimal separator. A decimal comma left
                // in place would split the value into two CSV cells.
                if (form == Form::Csv && decimal != u'.')
                    value.replace(decimal, u'.');
                text += value;
            }
            text += separator;
        }
        text += lineEnd;
    }
    return text;
}

} // namespace

QString ChartDataText(const ChartDoc &doc, int decimals)
{
    return dataTable(doc, decimals, Form::Clipboard);
}

QString ChartDataCsv(const ChartDoc &doc, int decimals)
{
    return dataTable(doc, decimals, Form::Csv);
}

bool SaveChartCsv(const ChartDoc &doc, int decimals, const QString &fileName, QString *error)
{
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failed step leaves
    // an existing file as it was.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(ChartDataCsv(doc, decimals).toUtf8()) >= 0 &&
        file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
    return false;
}
