#pragma once

#include "ui/grid/SortState.h"

#include <QSortFilterProxyModel>

// Rows of any item model in the order a SortState chooses, found by the header titles: the field, then the
// field sorted by before as second key, each in its own direction; ties keep the source's order. The query
// rows a report shows instead of its own table sort as the table does.
class SortStateProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setSortState(const SortState &state);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    struct Key
    {
        int column = -1;
        bool descending = false;
    };
    Key keyOf(const QString &field) const;
    int compare(const Key &key, int leftRow, int rightRow) const;

    Key m_first;
    Key m_second;
};
