/*
 * Presents the accepted rows of a shared table as a Qt model by keeping a list of their row
 * numbers. Setting a table or filter rebuilds that list, while follow() extends it when rows were
 * merely appended. The size and generation noted at the last look decide between the two.
 */
#include "windows/race/AuditRowsModel.h"

#include "windows/race/AuditCells.h"

#include <algorithm>

AuditRowsModel::AuditRowsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void AuditRowsModel::setTable(std::shared_ptr<AuditTable> table)
{
    m_table = std::move(table);
    // Another table could have the same generation and a larger size, which follow() would take
    // for appended rows.
    reload();
}

void AuditRowsModel::setFilter(CarFilter filter)
{
    m_filter = std::move(filter);
    reload();
}

void AuditRowsModel::follow()
{
    if (!m_table || m_table->generation() != m_generation || m_table->size() < m_seen) {
        reload();
        return;
    }
    // The new rows are gathered first because beginInsertRows() needs the exact range before
    // m_shown changes.
    std::vector<qsizetype> added;
    for (qsizetype row = m_seen; row < m_table->size(); ++row) {
        if (accepts(m_table->rows()[row]))
            added.push_back(row);
    }
    // Rows the filter refused count as seen too, so they are not tested again.
    m_seen = m_table->size();
    if (added.empty())
        return;
    const int first = int(m_shown.size());
    // Qt expects the last row inclusive: with 5 rows shown and 2 added, the range is 5 to 6.
    beginInsertRows({}, first, first + int(added.size()) - 1);
    m_shown.insert(m_shown.end(), added.begin(), added.end());
    endInsertRows();
}

void AuditRowsModel::reload()
{
    beginResetModel();
    m_shown.clear();
    m_seen = m_table ? m_table->size() : 0;
    m_generation = m_table ? m_table->generation() : 0;
    for (qsizetype row = 0; row < m_seen; ++row) {
        if (accepts(m_table->rows()[row]))
            m_shown.push_back(row);
    }
    endResetModel();
}

const AuditRow *AuditRowsModel::row(int shownRow) const
{
    if (!m_table || shownRow < 0 || std::size_t(shownRow) >= m_shown.size())
        return nullptr;
    return &m_table->rows()[m_shown[std::size_t(shownRow)]];
}

int AuditRowsModel::shownRowOf(qsizetype tableRow) const
{
    if (m_shown.empty())
        return -1;
    // With rows 2, 5 and 9 shown, table row 6 finds 9 as the first one after it and gives shown
    // row 1, which is table row 5. Table row 1 gives 0.
    const auto after = std::upper_bound(m_shown.begin(), m_shown.end(), tableRow);
    return after == m_shown.begin() ? 0 : int(after - m_shown.begin()) - 1;
}

int AuditRowsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int AuditRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(AuditColumn::ColumnCount);
}

QVariant AuditRowsModel::data(const QModelIndex &index, int role) const
{
    const AuditRow *shown = row(index.row());
    if (role != Qt::DisplayRole || !shown)
        return {};
    return AuditValue(*shown, AuditColumn(index.column()));
}

QVariant AuditRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return AuditFieldName(AuditColumn(section));
}
