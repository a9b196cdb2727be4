// The key look-ups: an open-addressing hash of row numbers per set of key fields, made by the first look-up
// on those fields and kept as their cells are written; locate and upsert go through it.
#include "ui/grid/ResultTable.h"
#include "ui/grid/ResultTableColumn.h"

#include <algorithm>

// Folds the cells in the order of key.fields, as locate() folds the wanted values, so equal values
// start probing at the same slot.
size_t ResultTable::hashRow(const KeyHash &key, int row) const
{
    size_t hash = 0;
    for (int field : key.fields)
        hash = Cell::combine(hash, cellAt(row, field).hash());
    return hash;
}

// The row's key cells must already be written, since its slot is hashed from them. With 16 slots
// an eighth row still fits; a ninth (9 * 2 > 16) doubles them to 32.
void ResultTable::insertKey(KeyHash &key, int row) const
{
    if ((key.count + 1) * 2 > int(key.slots.size())) {
        // Every other row is in the key: they are placed again in twice the room.
        key.slots.assign(key.slots.size() * 2, -1);
        key.count = 0;
        for (int other = 0; other < m_rowCount; ++other)
            if (other != row)
                placeKey(key, other);
    }
    placeKey(key, row);
}

// Rows with equal values take a slot apiece. The mask needs a power of two as slot count, and the
// probe ends because free slots remain.
void ResultTable::placeKey(KeyHash &key, int row) const
{
    const size_t mask = key.slots.size() - 1;
    size_t slot = hashRow(key, row) & mask;
    while (key.slots[slot] >= 0)
        slot = (slot + 1) & mask;
    key.slots[slot] = row;
    ++key.count;
}

// Must run while the row still holds the values it was placed with: after a write the probe would
// start elsewhere and could miss it. A row that is not in the key changes nothing.
void ResultTable::removeKey(KeyHash &key, int row) const
{
    const size_t mask = key.slots.size() - 1;
    size_t slot = hashRow(key, row) & mask;
    while (key.slots[slot] != row) {
        if (key.slots[slot] < 0)
            return;
        slot = (slot + 1) & mask;
    }
    // Backward shift: later rows of the probe run move up, so no search ever stops at a hole.
    size_t hole = slot;
    for (size_t next = (hole + 1) & mask; key.slots[next] >= 0; next = (next + 1) & mask) {
        const size_t home = hashRow(key, key.slots[next]) & mask;
        // A row stays when its home lies after the hole and up to its own slot, counted round the
        // end. With 16 slots, hole 14 and next 1, a row with home 14 moves, while homes 15, 0 and
        // 1 stay.
        const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (movable) {
            key.slots[hole] = key.slots[next];
            hole = next;
        }
    }
    key.slots[hole] = -1;
    --key.count;
}

void ResultTable::rebuildKey(KeyHash &key) const
{
    // 100 rows ask for 202 and get 256 slots; the 2 added leave room for one more row before
    // insertKey() has to grow.
    size_t slots = 16;
    while (slots < size_t(m_rowCount) * 2 + 2)
        slots *= 2;
    key.slots.assign(slots, -1);
    key.count = 0;
    for (int row = 0; row < m_rowCount; ++row)
        placeKey(key, row);
}

ResultTable::KeyHash &ResultTable::keyHash(const QList<int> &fields) const
{
    // The same fields in another order count as another key and get a hash of their own.
    for (KeyHash &key : m_keys)
        if (key.fields == fields)
            return key;
    KeyHash &key = m_keys.emplace_back();
    key.fields = fields;
    for (int field : fields)
        m_columns[size_t(field)].keyed = true;
    rebuildKey(key);
    return key;
}

int ResultTable::locate(const QList<int> &fields, const QVariantList &values) const
{
    if (fields.isEmpty() || fields.size() != values.size())
        return -1;
    QList<Cell> wanted;
    size_t hash = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i] < 0 || fields[i] >= m_fields.size())
            return -1;
        const std::optional<Cell> cell = lookupCell(fields[i], values[i]);
        if (!cell)
            return -1;
        wanted.append(*cell);
        hash = Cell::combine(hash, cell->hash());
    }
    const KeyHash &key = keyHash(fields);
    const size_t mask = key.slots.size() - 1;
    int found = -1;
    // Rows with equal values lie in the run in no set order, so it is searched up to its free slot
    // and the lowest row number wins.
    for (size_t slot = hash & mask; key.slots[slot] >= 0; slot = (slot + 1) & mask) {
        const int row = key.slots[slot];
        if (found >= 0 && row > found)
            continue;
        bool equal = true;
        for (qsizetype i = 0; equal && i < fields.size(); ++i)
            equal = cellAt(row, fields[i]) == wanted[i];
        if (equal)
            found = row;
    }
    return found;
}

int ResultTable::upsert(const QList<int> &fields, const QVariantList &values, bool *appended)
{
    if (appended)
        *appended = false;
    // locate() answers -1 for bad arguments too, which would append a row here, so they are
    // refused first.
    if (fields.isEmpty() || fields.size() != values.size() ||
        std::any_of(fields.begin(), fields.end(),
                    [this](int field) { return field < 0 || field >= fieldCount(); }))
        return -1;
    int row = locate(fields, values);
    if (row >= 0)
        return row;
    if (appended)
        *appended = true;
    row = appendRow();
    for (qsizetype i = 0; i < fields.size(); ++i)
        setValue(row, fields[i], values[i]);
    return row;
}
