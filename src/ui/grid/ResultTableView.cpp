/*
 * Keeps the view: the numbers of the rows that pass the filter, in the order of the current index.
 * It is brought up to date only when read. A new index or filter makes it invalid, a write puts
 * its row on m_pending through markForView(), and appended rows are known by their numbers from
 * m_rowsInView on. The reading methods call ensureView() first, which rebuilds the view or merges
 * just those rows into it. What entered or moved meanwhile is gathered for takeViewChanges().
 */
#include "ui/grid/ResultTable.h"
#include "ui/grid/ResultTableColumn.h"

#include <algorithm>
#include <cmath>

namespace {

enum RowFlag : quint8 {
    Pending = 0x1, // a value the view depends on changed since the view was last ordered
    Entered = 0x2, // came into the view after the last takeViewChanges()
    Shown = 0x4,   // while the view is merged: the pending row was found in it
};

int compareValues(auto a, auto b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN after every number, so the order stays strict.
int compareDoubles(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return int(std::isnan(a)) - int(std::isnan(b));
    return compareValues(a, b);
}

} // namespace

// Refuses a name already taken in any case, an empty key list and a field out of range;
// compareCells() relies on the last and does not check again. The new index does not become the
// current one.
bool ResultTable::addIndex(const QString &name, const QList<IndexKey> &keys)
{
    if (indexOf(name) >= 0 || keys.isEmpty())
        return false;
    for (const IndexKey &key : keys)
        if (key.field < 0 || key.field >= fieldCount())
            return false;
    m_indexes.append({name, keys});
    return true;
}

int ResultTable::indexOf(QStringView name) const
{
    return IndexOfName(m_indexes, name);
}

// An empty name goes back to the order of appending. An unknown name returns false and leaves the
// current index and the view as they were.
bool ResultTable::setCurrentIndex(const QString &name)
{
    const int index = name.isEmpty() ? -1 : indexOf(name);
    if (index < 0 && !name.isEmpty())
        return false;
    if (index != m_currentIndex) {
        m_currentIndex = index;
        m_viewValid = false;
        for (Column &column : m_columns)
            column.ordersView = false;
        if (index >= 0)
            for (const IndexKey &key : m_indexes[index].keys)
                m_columns[size_t(key.field)].ordersView = true;
    }
    return true;
}

QString ResultTable::currentIndex() const
{
    return m_currentIndex >= 0 ? m_indexes[m_currentIndex].name : QString();
}

// The filter runs while the view is being made, so it must not read the view itself: viewRow() or
// position() would enter ensureView() again.
void ResultTable::setFilter(Filter filter)
{
    m_filter = std::move(filter);
    m_viewValid = false;
}

bool ResultTable::passes(int row) const
{
    return !m_filter || m_filter(*this, row);
}

int ResultTable::compareCells(const IndexKey &key, int a, int b) const
{
    const bool nullA = isNull(a, key.field);
    const bool nullB = isNull(b, key.field);
    int order = 0;
    if (nullA || nullB) {
        // Nulls first, as the lowest value.
        order = int(nullB) - int(nullA);
    } else {
        const Column &column = m_columns[size_t(key.field)];
        const auto x = size_t(a);
        const auto y = size_t(b);
        switch (m_fields[key.field].type) {
        case Integer:
            order = compareValues(column.int32[x], column.int32[y]);
            break;
        case AutoIncrement:
        case LargeInt:
        case DateTime:
            order = compareValues(column.int64[x], column.int64[y]);
            break;
        case Float:
            order = compareDoubles(column.float64[x], column.float64[y]);
            break;
        case Boolean:
            order = compareValues(column.bytes[x], column.bytes[y]);
            break;
        case Text:
            // Equal numbers mean the same text, so the characters are compared only when the
            // numbers differ.
            if (column.texts[x] != column.texts[y])
                order = column.pool.text(column.texts[x])
                            .compare(column.pool.text(column.texts[y]),
                                     key.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            break;
        }
    }
    // Descending turns the nulls round as well: a null in a alone gives 0 - 1 = -1, flipped to 1,
    // so it comes last.
    return key.descending ? -order : order;
}

// No two different rows tie, because the row number decides last. std::sort therefore gives one
// fixed result, and position() can find a row by bisection.
bool ResultTable::viewOrdered(int a, int b) const
{
    if (m_currentIndex >= 0)
        for (const IndexKey &key : m_indexes[m_currentIndex].keys)
            if (const int order = compareCells(key, a, b); order != 0)
                return order < 0;
    // Equal keys keep the order the rows were appended in.
    return a < b;
}

// Nothing is noted for an invalid view, which is rebuilt whole, nor for rows from m_rowsInView on,
// which ensureView() examines anyway. The Pending flag keeps a row written several times from
// being listed twice.
void ResultTable::markForView(int row)
{
    if (!m_viewValid || row >= m_rowsInView || (m_rowFlags[size_t(row)] & Pending))
        return;
    m_rowFlags[size_t(row)] |= Pending;
    m_pending.push_back(row);
}

void ResultTable::rebuildView() const
{
    m_view.clear();
    for (int row = 0; row < m_rowCount; ++row) {
        m_rowFlags[size_t(row)] = 0;
        if (passes(row))
            m_view.push_back(row);
    }
    std::sort(m_view.begin(), m_view.end(), [this](int a, int b) { return viewOrdered(a, b); });
    m_pending.clear();
    m_entered.clear();
    m_rowsInView = m_rowCount;
    m_viewValid = true;
    // A rebuild does not track which rows moved, so it is reported as a new order and the list of
    // entered rows starts empty.
    m_reordered = true;
}

void ResultTable::ensureView() const
{
    if (!m_viewValid) {
        rebuildView();
        return;
    }
    if (m_pending.empty() && m_rowsInView == m_rowCount)
        return;

    // Changed rows that are shown: when each still passes the filter and stands in order beside its
    // neighbours, the whole view is still in order and nothing moves.
    std::vector<int> moving;
    if (!m_pending.empty()) {
        bool inPlace = true;
        for (size_t at = 0; at < m_view.size(); ++at) {
            const int row = m_view[at];
            if (!(m_rowFlags[size_t(row)] & Pending))
                continue;
            // Set even after inPlace has turned false, because the steps below need to know of
            // each pending row whether it was in the view.
            m_rowFlags[size_t(row)] |= Shown;
            inPlace = inPlace && passes(row) && (at == 0 || viewOrdered(m_view[at - 1], row)) &&
                      (at + 1 == m_view.size() || viewOrdered(row, m_view[at + 1]));
        }
        if (!inPlace) {
            // One misplaced row takes all the changed ones out: the bisection below needs the
            // remaining rows to be in order, and only the unchanged ones are sure to be.
            std::erase_if(m_view, [this](int row) { return bool(m_rowFlags[size_t(row)] & Shown); });
            for (int row : m_pending)
                if ((m_rowFlags[size_t(row)] & (Shown | Entered)) == Shown)
                    m_reordered = true; // a row the model announced moves or leaves
        }
        for (int row : m_pending) {
            quint8 &flags = m_rowFlags[size_t(row)];
            const bool stays = inPlace && (flags & Shown);
            if (!stays && passes(row)) {
                moving.push_back(row);
                if (!(flags & Shown)) {
                    flags |= Entered;
                    m_entered.push_back(row);
                }
            } else if (!stays) {
                // The row stays listed in m_entered; takeViewChanges() skips it for want of the
                // flag. If it enters again it is listed twice, and the flag lets it through once.
                flags &= quint8(~Entered);
            }
            flags &= quint8(~(Pending | Shown));
        }
        m_pending.clear();
    }
    for (int row = m_rowsInView; row < m_rowCount; ++row)
        if (passes(row)) {
            moving.push_back(row);
            m_rowFlags[size_t(row)] |= Entered;
            m_entered.push_back(row);
        }
    m_rowsInView = m_rowCount;
    if (moving.empty())
        return;

    const auto ordered = [this](int a, int b) { return viewOrdered(a, b); };
    std::sort(moving.begin(), moving.end(), ordered);
    // Each row's place is found by bisection, then the view moves up block by block from its end: a few
    // comparisons per row and one pass of memory moves, not a comparison per shown row.
    std::vector<size_t> places(moving.size());
    auto from = m_view.begin();
    for (size_t i = 0; i < moving.size(); ++i) {
        // The moving rows are sorted, so the search for each can start at the place of the one
        // before.
        from = std::upper_bound(from, m_view.end(), moving[i], ordered);
        places[i] = size_t(from - m_view.begin());
    }
    size_t end = m_view.size();
    m_view.resize(m_view.size() + moving.size());
    // Working from the end keeps a block from being overwritten before it has moved. In append
    // order, view {1, 4, 6} with moving {2, 5} has places 1 and 2: row 6 shifts by two and 5 goes
    // to slot 3, then row 4 shifts by one and 2 goes to slot 1, giving {1, 2, 4, 5, 6}.
    for (size_t i = moving.size(); i-- > 0;) {
        std::move_backward(m_view.begin() + ptrdiff_t(places[i]), m_view.begin() + ptrdiff_t(end),
                           m_view.begin() + ptrdiff_t(end + i + 1));
        m_view[places[i] + i] = moving[i];
        end = places[i];
    }
}

int ResultTable::viewCount() const
{
    ensureView();
    return int(m_view.size());
}

int ResultTable::viewRow(int position) const
{
    ensureView();
    return position >= 1 && position <= int(m_view.size()) ? m_view[size_t(position - 1)] : -1;
}

// Counts from 1, with 0 for a row the view does not hold. The bisection compares the row's cells,
// so the view must first be in order for their present values.
int ResultTable::position(int row) const
{
    ensureView();
    if (row < 0 || row >= m_rowCount)
        return 0;
    const auto at = std::lower_bound(m_view.begin(), m_view.end(), row,
                                     [this](int a, int b) { return viewOrdered(a, b); });
    return at != m_view.end() && *at == row ? int(at - m_view.begin()) + 1 : 0;
}

// The reference is to the view itself, so its rows can change at the next read after a write.
const std::vector<int> &ResultTable::viewRows() const
{
    ensureView();
    return m_view;
}

// Taking the changes clears them, so a second caller gets just what came after the first. With a
// new order the list of entered rows is left empty, as the caller has to read the whole view
// again.
ResultTable::ViewChanges ResultTable::takeViewChanges()
{
    ensureView();
    ViewChanges changes;
    changes.reordered = m_reordered;
    for (int row : m_entered) {
        if (!(m_rowFlags[size_t(row)] & Entered))
            continue;
        m_rowFlags[size_t(row)] &= quint8(~Entered);
        if (!m_reordered)
            changes.enteredRows.push_back(row);
    }
    m_entered.clear();
    m_reordered = false;
    return changes;
}

// The index is named after its keys, so the same choice finds the same index: "Lap DESC" and "Car"
// give Sort_Lap_Desc_Car. It is not made current here. A failure returns an empty name, which
// setCurrentIndex() would take as no index, so callers must tell the two apart.
QString FindOrCreateSortIndex(const QString &field1, const QString &field2, ResultTable &table,
                              QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QString();
    };
    if (field1.trimmed().isEmpty())
        return fail(QStringLiteral("No field to sort %1 by").arg(table.name()));
    QList<ResultTable::IndexKey> keys;
    QString name = QStringLiteral("Sort");
    for (const QString &text : {field1, field2}) {
        if (text.trimmed().isEmpty())
            continue;
        const qsizetype desc = text.indexOf(QStringLiteral(" DESC"));
        const QString fieldName = (desc < 0 ? text : QString(text).remove(desc, 5)).trimmed();
        const int field = table.fieldIndex(fieldName);
        if (field < 0)
            return fail(QStringLiteral("%1 has no field %2").arg(table.name(), fieldName));
        keys.append({field, desc >= 0, true});
        // The table's spelling of the field goes into the name, not the caller's.
        name += u'_' + table.fields()[field].name + (desc >= 0 ? QStringLiteral("_Desc") : QString());
    }
    if (table.indexOf(name) < 0)
        table.addIndex(name, keys);
    return name;
}
