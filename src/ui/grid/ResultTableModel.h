#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class ResultTable;

// A result table as an item model for the data-set grid (DataGridView): one column per field, titled with
// its name, one row per row of the table's view, each cell the field's typed value (the grid makes its
// text). The table is not owned. The model follows the table when told: refresh() after a batch of writes
// announces the rows that came into the view as inserted rows, so a grid keeps its place and current row
// while laps arrive, and anything else (an order, a filter or the fields changed, a shown row moved or
// left) as a reset.
class ResultTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ResultTableModel(ResultTable *table = nullptr, QObject *parent = nullptr);

    ResultTable *table() const { return m_table; }
    void setTable(ResultTable *table);
    void refresh();

    // The table's row shown in a model row; -1 outside the view.
    int tableRow(int modelRow) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList fieldNames() const;
    void reset();

    ResultTable *m_table;
    QStringList m_titles;
    int m_rows = 0;
};
