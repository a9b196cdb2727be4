#pragma once

#include <QAbstractTableModel>

class GridModel;

// A GridModel as a Qt table model: grid row 0 is the horizontal header, grid row r is model row r - 1. One
// change notice of the grid becomes one reset (when the counts changed) or one data change over the whole
// table, so a display pass repaints the view once. A grid that goes before its views (a window's grid member
// dies before the window's child views, which are still asked for their sizes while the window closes) leaves
// the model empty.
class GridTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridTableModel(GridModel &grid, QObject *parent = nullptr);


    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // An editable grid takes typed text into its cells.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // After the model took the grid's change: the view follows widths and heights.
    void gridChanged();

private:
    void takeChange();
    void forgetGrid();

    GridModel *m_grid;
    int m_rows = 0;
    int m_columns = 0;
};
