/*
 * Keeps the column layout of a data grid in a JSON file and can build a default one from the data
 * set's headers. Loading has three outcomes: no file gives nothing, a readable file gives its
 * columns, and a broken one is reported, deleted and replaced by the default layout.
 */
#include "ui/grid/DataGridColumns.h"

#include "platform/Dialogs.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

// Makes one visible column per data set column, in the same order, with the header text as both
// field and title.
DataGridColumns DefaultDataGridColumns(const QAbstractItemModel &dataSet, int width)
{
    DataGridColumns columns;
    for (int column = 0; column < dataSet.columnCount(); ++column) {
        const QString field = dataSet.headerData(column, Qt::Horizontal).toString();
        columns.append({field, field, width, true});
    }
    return columns;
}

// Ignores case and returns the first match, or -1 if no header fits.
int DataSetFieldColumn(const QAbstractItemModel &dataSet, const QString &field)
{
    for (int column = 0; column < dataSet.columnCount(); ++column) {
        if (dataSet.headerData(column, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

// No separator is added, so dataFolder must end with one: "data/", "Main" and "Laps" give
// "data/Main_Laps.dbg".
QString DataGridColumnsFileName(const QString &dataFolder, const QString &window, const QString &grid)
{
    return dataFolder + window + u'_' + grid + QStringLiteral(".dbg");
}

bool SaveDataGridColumns(const DataGridColumns &columns, const QString &fileName, QString *error)
{
    QJsonArray list;
    for (const DataGridColumn &column : columns) {
        list.append(QJsonObject{{QStringLiteral("field"), column.field},
                                {QStringLiteral("title"), column.title},
                                {QStringLiteral("width"), column.width},
                                {QStringLiteral("visible"), column.visible}});
    }
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        // The result needs no check here, because commit() fails after a write error.
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("columns"), list}}).toJson());
        if (file.commit())
            return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}

std::optional<DataGridColumns> ReadDataGridColumns(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // After a parse error the document is empty, so this lookup is harmless and both failures can
    // be tested together.
    const QJsonValue list = document.object().value(QStringLiteral("columns"));
    if (parseError.error != QJsonParseError::NoError || !list.isArray())
        return std::nullopt;
    DataGridColumns columns;
    for (const QJsonValue &entry : list.toArray()) {
        const QJsonObject object = entry.toObject();
        const QJsonValue field = object.value(QStringLiteral("field"));
        const QJsonValue width = object.value(QStringLiteral("width"));
        // Field and width are required, and one bad entry rejects the whole file. A missing title
        // falls back to the field name, a missing visible to true.
        if (!field.isString() || !width.isDouble())
            return std::nullopt;
        columns.append({field.toString(), object.value(QStringLiteral("title")).toString(field.toString()),
                        width.toInt(), object.value(QStringLiteral("visible")).toBool(true)});
    }
    return columns;
}

std::optional<DataGridColumns> LoadDataGridColumns(const QString &fileName, const QString &gridName,
                                                   const QAbstractItemModel &dataSet)
{
    if (!QFile::exists(fileName))
        return std::nullopt;
    // The columns are returned as stored, without comparing their fields to the data set.
    if (std::optional<DataGridColumns> columns = ReadDataGridColumns(fileName))
        return columns;
    Dialogs::current().showMessage(gridName + QStringLiteral(" grid cannot be restored. Error loading ") +
                                   fileName);
    // With the broken file gone, the next load finds none and shows no message.
    QFile::remove(fileName);
    return DefaultDataGridColumns(dataSet);
}
