#pragma once

#include "ui/grid/CellStyle.h"
#include "ui/grid/DataGridColumns.h"

#include <QPointer>
#include <QTableView>
#include <functional>

class GridModel;
class QAbstractItemModel;

// How a record's cell of a data-set grid looks. The style comes with the cell's text and the grid's plain
// look (white, black text, numbers right-aligned) for the styler to change; the record counts from 0, the
// column is the column set's.
using DataCellStyler =
    std::function<void(const QAbstractItemModel &dataSet, int record, int column, CellStyle &style)>;

// The data-set grid on screen: a QTableView over any item model (a query's records, a window's own table
// model), shown through a column set: each column one field of the data set under its own title and
// width, hidden ones left out. Cells show the texts a copy of the grid gives (DataGridCellText), drawn in
// the styler's colours; a click on a title is reported. The data set is not owned and may change at any
// time: the grid follows its resets and changes.
class DataGridView : public QTableView
{
    Q_OBJECT

public:
    explicit DataGridView(QWidget *parent = nullptr);
    ~DataGridView() override;

    // Null shows an empty grid. Without a column set of its own the grid shows every field.
    void setDataSet(QAbstractItemModel *dataSet);
    QAbstractItemModel *dataSet() const;
    void setColumns(const DataGridColumns &columns);
    // The set as shown, with the widths the user gave the columns.
    const DataGridColumns &columns() const;
    // Floating-point values as time texts (the "m:ss.nnn" option) and the decimals of time texts.
    void setTimeFormat(bool floatsAsTime, int decimals);
    bool floatsAsTime() const;
    int decimals() const;

    void setStyler(DataCellStyler styler);
    // The look of a record's cell as the grid draws it.
    CellStyle cellStyle(int record, int column) const;

    // The grid's texts as a string grid for printing, and the styler that gives that grid the look of this
    // one.
    void fillGrid(GridModel &grid) const;
    CellStyler gridStyler() const;

Q_SIGNALS:
    void titleClicked(int column);

private:
    class Records;
    void followColumns();

    Records *m_records;
    DataCellStyler m_styler;
    bool m_following = false;
};
