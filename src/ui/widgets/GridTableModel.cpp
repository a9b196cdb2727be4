/*
 * Keeps only the row and column counts and reads texts and titles from the grid at each call. The
 * counts change between beginResetModel() and endResetModel(), so views never see a size they were
 * not told of.
 */
#include "ui/widgets/GridTableModel.h"

#include "ui/grid/GridModel.h"

#include <algorithm>

GridTableModel::GridTableModel(GridModel &grid, QObject *parent)
    : QAbstractTableModel(parent)
    , m_grid(&grid)
    , m_rows(std::max(grid.rowCount() - 1, 0))
    , m_columns(grid.columnCount())
{
    connect(m_grid, &GridModel::changed, this, &GridTableModel::takeChange);
    connect(m_grid, &QObject::destroyed, this, &GridTableModel::forgetGrid);
}

// Runs from the grid's QObject destructor, when its GridModel part is already gone, so nothing
// here may call the grid.
void GridTableModel::forgetGrid()
{
    beginResetModel();
    m_grid = nullptr;
    m_rows = 0;
    m_columns = 0;
    endResetModel();
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || !m_grid)
        return {};
    return m_grid->cell(index.column(), index.row() + 1);
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The fixed columns (a grid's car numbers) stay as the program wrote them.
    const bool editable = m_grid && index.isValid() && m_grid->isEditable() &&
                          index.column() >= m_grid->fixedColumns();
    return editable ? flags | Qt::ItemIsEditable : flags;
}

bool GridTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags() also rejects a lost grid and an invalid index, so the call below needs no checks of
    // its own.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_grid->setCell(index.column(), index.row() + 1, value.toString());
    return true;
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_grid)
        return {};
    return orientation == Qt::Horizontal ? QVariant(m_grid->title(section)) : QVariant(section + 1);
}

void GridTableModel::takeChange()
{
    // Five grid rows give four model rows; an empty grid gives 0, not -1.
    const int rows = std::max(m_grid->rowCount() - 1, 0);
    const int columns = m_grid->columnCount();
    if (rows != m_rows || columns != m_columns) {
        beginResetModel();
        m_rows = rows;
        m_columns = columns;
        endResetModel();
    } else if (rows > 0 && columns > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
    }
    // Titles lie outside the range dataChanged() covers, so they need a notice of their own.
    if (columns > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns - 1);
    Q_EMIT gridChanged();
}
