/*
 * Sorts a source model's rows by up to two columns. setSortState() looks the state's field names
 * up among the header titles and keeps the columns found, and lessThan() then compares source rows
 * by those keys. The columns are not looked up again, so the source model must be set first and
 * the state set again when its columns change.
 */
#include "ui/grid/SortStateProxy.h"

void SortStateProxy::setSortState(const SortState &state)
{
    m_first = keyOf(state.field);
    m_second = keyOf(state.previous);
    if (m_first.column < 0) {
        sort(-1);
        return;
    }
    // Column 0 merely switches sorting on, since lessThan() goes by the keys. Sorting by the same
    // column again may do nothing, so invalidate() makes new keys take effect.
    sort(0);
    invalidate();
}

SortStateProxy::Key SortStateProxy::keyOf(const QString &field) const
{
    const SortState named{field, {}};
    const QString name = named.fieldName();
    const QAbstractItemModel *source = sourceModel();
    if (!source || name.isEmpty())
        return {};
    for (int column = 0; column < source->columnCount(); ++column)
        if (source->headerData(column, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0)
            return {column, named.descending()};
    return {};
}

int SortStateProxy::compare(const Key &key, int leftRow, int rightRow) const
{
    if (key.column < 0)
        return 0;
    const QVariant left = sourceModel()->index(leftRow, key.column).data();
    const QVariant right = sourceModel()->index(rightRow, key.column).data();
    int order = 0;
    // Nulls come first.
    if (left.isNull() || right.isNull())
        order = int(right.isNull()) - int(left.isNull());
    else if (const QPartialOrdering result = QVariant::compare(left, right); result == QPartialOrdering::Less)
        order = -1;
    else if (result == QPartialOrdering::Greater)
        order = 1;
    else if (result == QPartialOrdering::Unordered)
        order = left.toString().compare(right.toString());
    // Direction is applied per key here, so the proxy itself stays ascending; descending puts
    // nulls last.
    return key.descending ? -order : order;
}

bool SortStateProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (const int first = compare(m_first, left.row(), right.row()); first != 0)
        return first < 0;
    if (const int second = compare(m_second, left.row(), right.row()); second != 0)
        return second < 0;
    return left.row() < right.row();
}
