#pragma once

#include <QList>
#include <QString>
#include <optional>

class QAbstractItemModel;

// The column set of a data-set grid: which field each column shows, its title, width and visibility, in
// column order. A width of 0 or less hides a column.
struct DataGridColumn
{
    QString field;
    QString title;
    int width = 64;
    bool visible = true;

    bool isHidden() const { return !visible || width <= 0; }
    bool operator==(const DataGridColumn &) const = default;
};

using DataGridColumns = QList<DataGridColumn>;

// One column per field of the data set, titled with the field name.
DataGridColumns DefaultDataGridColumns(const QAbstractItemModel &dataSet, int width = 64);
// The model column of the field; -1 when the data set has no such field.
int DataSetFieldColumn(const QAbstractItemModel &dataSet, const QString &field);

// The column-set file of a window's data-set grid: "<data folder><window>_<grid>.dbg".
QString DataGridColumnsFileName(const QString &dataFolder, const QString &window, const QString &grid);
// False with the reason in error when the file cannot be written; the file is replaced whole.
bool SaveDataGridColumns(const DataGridColumns &columns, const QString &fileName, QString *error = nullptr);
// The saved set; nothing when the file does not exist or cannot be read, and nobody is told (a load inside a
// display pass must not stop it with a message).
std::optional<DataGridColumns> ReadDataGridColumns(const QString &fileName);
// The saved set, or nothing when the file does not exist. A file that cannot be read tells the user
// "<grid> grid cannot be restored. Error loading <file>", is deleted, and gives the data set's default
// columns.
std::optional<DataGridColumns> LoadDataGridColumns(const QString &fileName, const QString &gridName,
                                                   const QAbstractItemModel &dataSet);
