/*
 * Shows a table's view through a row count and titles of its own, which change only in reset() and
 * refresh(), between the signals that announce the change. Cell values are not copied: data()
 * reads them from the table by way of tableRow(). Both update paths take the table's view changes,
 * so the next refresh() starts from what has been announced.
 */
#include "ui/grid/ResultTableModel.h"

#include "ui/grid/ResultTable.h"

#include <algorithm>

ResultTableModel::ResultTableModel(ResultTable *table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    reset();
}

void ResultTableModel::setTable(ResultTable *table)
{
    m_table = table;
    reset();
}

QStringList ResultTableModel::fieldNames() const
{
    QStringList names;
    if (m_table)
        for (const ResultTable::Field &field : m_table->fields())
            names.append(field.name);
    return names;
}

void ResultTableModel::reset()
{
    beginResetModel();
    m_titles = fieldNames();
    // The changes so far are dropped, as the reset covers them; left in the table, they would be
    // announced again by the next refresh().
    if (m_table)
        m_table->takeViewChanges();
    m_rows = m_table ? m_table->viewCount() : 0;
    endResetModel();
}

void ResultTableModel::refresh()
{
    if (!m_table) {
        if (m_rows > 0 || !m_titles.isEmpty())
            reset();
        return;
    }
    const ResultTable::ViewChanges changes = m_table->takeViewChanges();
    // With 10 rows announced and 2 entered the view must hold 12; any other count cannot be told
    // as insertions alone.
    if (changes.reordered || m_titles != fieldNames() ||
        m_rows + int(changes.enteredRows.size()) != m_table->viewCount()) {
        reset();
        return;
    }
    std::vector<int> positions;
    positions.reserve(changes.enteredRows.size());
    for (int row : changes.enteredRows)
        positions.push_back(m_table->position(row) - 1);
    std::sort(positions.begin(), positions.end());
    // In ascending order of their final places, each run of new rows is inserted where it ends up.
    for (size_t first = 0; first < positions.size();) {
        // Positions 3, 4 and 7 make two insertions, 3 to 4 and then 7 alone.
        size_t last = first;
        while (last + 1 < positions.size() && positions[last + 1] == positions[last] + 1)
            ++last;
        beginInsertRows({}, positions[first], positions[last]);
        // Counted between the two signals, so rowCount() gives the old number before the insertion
        // and the new one after it.
        m_rows += int(last - first + 1);
        endInsertRows();
        first = last + 1;
    }
    // Rows written in place show their new values.
    if (m_rows > 0 && !m_titles.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_titles.size()) - 1));
}

// Model rows count from 0 and view positions from 1. Rows beyond m_rows are refused even when the
// table's view has grown since the last refresh().
int ResultTableModel::tableRow(int modelRow) const
{
    return m_table && modelRow >= 0 && modelRow < m_rows ? m_table->viewRow(modelRow + 1) : -1;
}

int ResultTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ResultTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant ResultTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_table || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_table->value(tableRow(index.row()), index.column());
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
