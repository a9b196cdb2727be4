/*
 * Turns the records of a Qt item model into tab-separated text, a filled GridModel or
 * comma-separated values, and sizes columns to fit their texts. DataGridText and
 * FillGridFromDataSet go through a column set, find the model column by field name and pass the
 * values to DataGridCellText, so both give the same cell texts. DataSetCsv takes no column set: it
 * walks the model's own columns and treats TOD itself. SaveDataSetToCsv writes that string to
 * disk. Nothing is kept between calls.
 */
#include "ui/grid/DataGridExport.h"

#include "common/TimeText.h"
#include "platform/FormatSettings.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {

bool isFloat(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Float;
}

// Types not listed, bool among them, are turned into text by QVariant::toString in
// DataGridCellText.
bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The text must have been formatted with "/" and ":" as placeholders: with "." and "-" as
// separators, "03/04 7:05" becomes "03.04 7-05".
QString withSeparators(QString text, QChar date, QChar time)
{
    return text.replace(u'/', date).replace(u':', time);
}

} // namespace

// Decides by the value's type first and by the title second, so the time rules touch floats alone
// and a text such as "12.5" stays as it is. The decimals count for time text only.
QString DataGridCellText(const QVariant &value, const QString &title, int position, bool floatsAsTime,
                         int decimals)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const FormatSettings::Separators separators = FormatSettings::current();
        return withSeparators(value.toDateTime().toString(QStringLiteral("MM/dd/yyyy H:mm:ss.zzz")),
                              separators.date, separators.time);
    }
    if (isInteger(value))
        return QString::number(value.toLongLong());
    if (isFloat(value)) {
        // The option is overruled by the title, but "Elapsed" and "TOD" in turn overrule both: a
        // float titled "TOD" is time text even with floatsAsTime off and although it begins with
        // "T". The "SPEED" test ignores case, the others do not.
        const bool timeByOption = floatsAsTime && !title.startsWith(u'T') && !title.startsWith(u'P') &&
                                  !title.contains(QStringLiteral("SPEED"), Qt::CaseInsensitive);
        if (timeByOption || title.contains(QStringLiteral("Elapsed")) ||
            title.contains(QStringLiteral("TOD")))
            return SecondsToTimeText(value.toDouble(), true, decimals);
    }
    const QString text = value.toString();
    if (title == QStringLiteral("P") && text.isEmpty())
        return QString::number(position);
    return text;
}

namespace {

// Wraps any count of seconds into one day: 3661.5 gives 01:01:01.500, 86400 gives 00:00:00.000.
// Values that are no number keep their own text.
QString timeOfDayText(const QVariant &value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    // The null test stands beside ok because a null numeric value can still convert to 0, which
    // would read as midnight.
    if (value.isNull() || !ok)
        return value.toString();
    qint64 ms = qRound64(seconds * 1000.0) % 86400000;
    // The remainder keeps the sign in C++, and QTime needs a count from 0 up: -1 second is -1000
    // ms, which becomes 86399000, or 23:59:59.000.
    if (ms < 0)
        ms += 86400000;
    return withSeparators(QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QStringLiteral("hh:mm:ss.zzz")),
                          u'/', FormatSettings::timeSeparator());
}

} // namespace

QString DataGridText(const QAbstractItemModel &dataSet, const DataGridColumns &columns, bool floatsAsTime,
                     int decimals)
{
    struct Shown
    {
        int modelColumn;
        QString title;
    };
    // Fields are resolved once, before the records are walked. Hidden columns and those whose
    // field is missing drop out here, so header and record lines hold the same number of TABs.
    QList<Shown> shown;
    for (const DataGridColumn &column : columns) {
        const int modelColumn = DataSetFieldColumn(dataSet, column.field);
        if (!column.isHidden() && modelColumn >= 0)
            shown.append({modelColumn, column.title});
    }
    QStringList lines;
    QString header;
    for (const Shown &column : shown)
        header += column.title + u'\t';
    // The header goes in even when there are no records, so the result is then that one line.
    lines << header;
    for (int record = 0; record < dataSet.rowCount(); ++record) {
        QString line;
        for (const Shown &column : shown) {
            const QVariant value = dataSet.data(dataSet.index(record, column.modelColumn));
            line += DataGridCellText(value, column.title, record + 1, floatsAsTime, decimals) + u'\t';
        }
        lines << line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

void FillGridFromDataSet(GridModel &grid, const QAbstractItemModel &dataSet, const DataGridColumns &columns,
                         bool floatsAsTime, int decimals)
{
    // Holds back the model's notices, so the whole fill sends a single changed() when the scope
    // ends.
    const GridUpdate update(grid);
    // Both counts must be set before any text is written, since GridModel ignores writes outside
    // its cells. The extra row is the title row.
    grid.setColumnCount(int(columns.size()));
    grid.setRowCount(dataSet.rowCount() + 1);
    grid.setFixedRows(1);
    for (int column = 0; column < columns.size(); ++column) {
        const DataGridColumn &shown = columns[column];
        const int modelColumn = DataSetFieldColumn(dataSet, shown.field);
        grid.setTitle(column, shown.title);
        // Unlike in DataGridText, a column that is not shown keeps its place, so grid column
        // numbers match the indexes of the column set.
        grid.setColumnWidth(column, shown.isHidden() || modelColumn < 0 ? 0 : shown.width);
        for (int record = 0; record < dataSet.rowCount(); ++record) {
            // A missing field gives an invalid value, which turns into empty text, or into the
            // position under the title "P".
            const QVariant value =
                modelColumn < 0 ? QVariant() : dataSet.data(dataSet.index(record, modelColumn));
            grid.setCell(column, record + 1,
                         DataGridCellText(value, shown.title, record + 1, floatsAsTime, decimals));
        }
    }
}

QString DataSetCsv(const QAbstractItemModel &dataSet)
{
    QString csv;
    // This is -1 without such a field, which no column number equals, so the special case then
    // never applies.
    const int timeOfDay = DataSetFieldColumn(dataSet, QStringLiteral("TOD"));
    for (int column = 0; column < dataSet.columnCount(); ++column)
        csv += CsvValue(dataSet.headerData(column, Qt::Horizontal).toString(), u',') + u',';
    csv += QStringLiteral("\r\n");
    for (int record = 0; record < dataSet.rowCount(); ++record) {
        for (int column = 0; column < dataSet.columnCount(); ++column) {
            const QVariant value = dataSet.data(dataSet.index(record, column));
            const QString text = column == timeOfDay ? timeOfDayText(value) : value.toString();
            csv += CsvValue(text, u',') + u',';
        }
        csv += QStringLiteral("\r\n");
    }
    return csv;
}

bool SaveDataSetToCsv(const QAbstractItemModel &dataSet, const QString &fileName, QString *error)
{
    // Whatever follows the last dot counts as an extension: "run" becomes "run.csv", while "run.1"
    // is kept.
    const QString path =
        QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".csv") : fileName;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("\xEF\xBB\xBF");
        file.write(DataSetCsv(dataSet).toUtf8());
        // QSaveFile writes to a temporary file and replaces the target at commit. An earlier write
        // error makes commit fail too, so the writes need no checks of their own.
        if (file.commit())
            return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}

// Measures in two passes, titles and then record texts, and stores the widths at the end. The
// visible flag is not changed.
void AutoSizeDataGridColumns(const QAbstractItemModel &dataSet, DataGridColumns &columns,
                             const TextMetrics &metrics, int padding, bool allColumns, bool includeTitles,
                             int margin)
{
    if (dataSet.rowCount() == 0)
        return;
    QList<int> widths;
    for (const DataGridColumn &column : columns) {
        const bool titled = includeTitles && (allColumns || !column.isHidden());
        widths << (titled ? metrics.width(column.title) : 0);
    }
    for (int i = 0; i < columns.size(); ++i) {
        const int modelColumn = DataSetFieldColumn(dataSet, columns[i].field);
        // With allColumns, a hidden or unmatched column keeps the title width from the first pass,
        // or 0 without titles; its records are not measured.
        if (columns[i].isHidden() || modelColumn < 0) {
            if (!allColumns)
                widths[i] = 0;
            continue;
        }
        for (int record = 0; record < dataSet.rowCount(); ++record)
            widths[i] = std::max(widths[i],
                                 metrics.width(dataSet.data(dataSet.index(record, modelColumn)).toString()));
    }
    for (int i = 0; i < columns.size(); ++i) {
        // A column with nothing to measure gets width 0, which hides it. Otherwise a text width of
        // 40 with padding 4 gives 49 for a negative margin, and 46 for a margin of 3, where the
        // padding is not used.
        if (widths[i] < 1)
            columns[i].width = 0;
        else
            columns[i].width = margin < 0 ? widths[i] + padding + 5 : widths[i] + 2 * margin;
    }
}
