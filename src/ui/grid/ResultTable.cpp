/*
 * Stores typed values column by column and keeps two kinds of derived data in step with them: hash
 * slots per looked-up key, and marks that tell the view which rows to reconsider. Setters turn a
 * value into a compact cell of the field's type and hand it to put(), which drops the row's stamp,
 * takes the row out of the affected keys, writes, puts it back and marks it for the view. Readers
 * go through isNull() first, so a row or field out of range ends there. Text cells hold numbers
 * into their column's pool, so equal texts in one field compare as equal integers. Key slots are
 * built on the first look-up for a field list, even from const methods, and updated by every later
 * write.
 */
#include "ui/grid/ResultTable.h"

#include "common/Saturate.h"
#include "ui/grid/ResultTableColumn.h"

#include <QHashFunctions>
#include <algorithm>
#include <atomic>

namespace {

// The first stamp is 1, which leaves 0 free to mean that a row has none yet. Relaxed order is
// enough because stamps only have to differ; no other data is published through the counter.
quint64 nextRowStamp()
{
    static std::atomic<quint64> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A text field whose pool holds this many more texts than twice its rows is packed again: rewritten cells
// (a summary row's gap texts) would otherwise grow it for as long as the table lives.
constexpr int PoolSlack = 1024;

// Tells storedCell() to round: a double or float must not go through toLongLong() first, since the
// limits are applied to the floating value itself.
bool isFloatVariant(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Float;
}

} // namespace

ResultTable::ResultTable(const QString &name)
    : m_name(name)
{
}

// Defaulted here and not in the header because the vectors hold Column and KeyHash, which the
// header only declares.
ResultTable::~ResultTable() = default;
ResultTable::ResultTable(ResultTable &&) noexcept = default;
ResultTable &ResultTable::operator=(ResultTable &&) noexcept = default;

// Existing rows get a null each, so the new column is as long as the others, and lose their
// stamps, since a copy made earlier lacks this field. A negative text size counts as 0, no limit.
int ResultTable::addField(const QString &name, FieldType type, int size)
{
    m_fields.append({name, type, type == Text ? std::max(size, 0) : 0});
    Column &column = m_columns.emplace_back();
    for (int row = 0; row < m_rowCount; ++row) {
        column.appendNull(type);
        m_rowStamps[size_t(row)] = 0;
    }
    return int(m_fields.size()) - 1;
}

int ResultTable::fieldIndex(QStringView name) const
{
    // Names are not checked for duplicates when added, so of two that differ only in case the
    // first one answers.
    for (int field = 0; field < m_fields.size(); ++field)
        if (name.compare(m_fields[field].name, Qt::CaseInsensitive) == 0)
            return field;
    return -1;
}

QList<int> ResultTable::fieldIndexes(QStringView names) const
{
    QList<int> fields;
    // Empty parts are kept: "Car;" gives two entries, which no longer pair with a single key
    // value.
    for (QStringView name : names.split(u';'))
        fields.append(fieldIndex(name.trimmed()));
    return fields;
}

void ResultTable::empty()
{
    for (Column &column : m_columns)
        column.clear();
    // The count must be 0 before the keys are rebuilt, because rebuildKey() hashes every row below
    // it and the columns are already cleared.
    m_rowCount = 0;
    m_nextAutoIncrement = 1;
    for (KeyHash &key : m_keys)
        rebuildKey(key);
    m_view.clear();
    m_viewValid = false;
    m_pending.clear();
    m_rowFlags.clear();
    m_rowStamps.clear();
    m_rowsInView = 0;
    m_entered.clear();
}

void ResultTable::drop()
{
    // Comes first because it rebuilds the keys, which still need their fields and columns. The
    // keys themselves go afterwards, as they name fields by number.
    empty();
    m_fields.clear();
    m_columns.clear();
    m_indexes.clear();
    m_currentIndex = -1;
    m_filter = {};
    m_keys.clear();
}

int ResultTable::appendRow()
{
    for (int field = 0; field < m_fields.size(); ++field) {
        Column &column = m_columns[size_t(field)];
        column.appendNull(m_fields[field].type);
        if (m_fields[field].type == AutoIncrement) {
            column.int64.back() = m_nextAutoIncrement;
            column.nulls.back() = false;
        }
    }
    // Advances once per row, whether or not the table has an auto-increment field; several such
    // fields in one row share the number.
    ++m_nextAutoIncrement;
    m_rowFlags.push_back(0);
    m_rowStamps.push_back(0);
    // The row must count as existing before it is hashed: cellAt() reads a row at or beyond
    // m_rowCount as null, which would file an auto-increment key under the wrong hash.
    const int row = m_rowCount++;
    for (KeyHash &key : m_keys)
        insertKey(key, row);
    return row;
}

quint64 ResultTable::rowStamp(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return 0;
    quint64 &stamp = m_rowStamps[size_t(row)];
    // Stamps are handed out on reading, so a thousand writes between two calls use up one number,
    // not a thousand.
    if (stamp == 0)
        stamp = nextRowStamp();
    return stamp;
}

bool ResultTable::validCell(int row, int field) const
{
    return row >= 0 && row < m_rowCount && field >= 0 && field < m_fields.size();
}

bool ResultTable::isNull(int row, int field) const
{
    if (!validCell(row, field))
        return true;
    const Column &column = m_columns[size_t(field)];
    // Text columns have no separate null mark; text number 0 is the null.
    return m_fields[field].type == Text ? column.texts[size_t(row)] == 0 : bool(column.nulls[size_t(row)]);
}

// The raw form used for comparing and hashing. Dates are milliseconds since the epoch and texts
// are pool numbers, so cells may be compared only within the same field.
ResultTable::Cell ResultTable::cellAt(int row, int field) const
{
    if (isNull(row, field))
        return {};
    const Column &column = m_columns[size_t(field)];
    switch (m_fields[field].type) {
    case Integer:
        return Cell::ofInteger(column.int32[size_t(row)]);
    case AutoIncrement:
    case LargeInt:
    case DateTime:
        return Cell::ofInteger(column.int64[size_t(row)]);
    case Float:
        return Cell::ofDouble(column.float64[size_t(row)]);
    case Boolean:
        return Cell::ofInteger(column.bytes[size_t(row)]);
    case Text:
        return Cell::ofInteger(column.texts[size_t(row)]);
    }
    return {};
}

qint64 ResultTable::integer(int row, int field) const
{
    if (isNull(row, field))
        return 0;
    // Calls number() for floats while number() calls back here for integer types; each handles its
    // own types directly, so the two do not loop. Reading truncates where writing rounds: a stored
    // 2.9 reads as 2, but 2.9 written to an integer field becomes 3.
    switch (m_fields[field].type) {
    case Float:
        return SaturatingTrunc<qint64>(number(row, field));
    case Text:
        return text(row, field).toLongLong();
    default:
        return qint64(cellAt(row, field).bits);
    }
}

double ResultTable::number(int row, int field) const
{
    if (isNull(row, field))
        return 0;
    switch (m_fields[field].type) {
    case Float:
        return m_columns[size_t(field)].float64[size_t(row)];
    case Text:
        return text(row, field).toDouble();
    default:
        return double(integer(row, field));
    }
}

bool ResultTable::boolean(int row, int field) const
{
    return value(row, field).toBool();
}

QString ResultTable::text(int row, int field) const
{
    if (isNull(row, field))
        return {};
    if (m_fields[field].type == Text) {
        const Column &column = m_columns[size_t(field)];
        return column.pool.text(column.texts[size_t(row)]).toString();
    }
    return value(row, field).toString();
}

QDateTime ResultTable::dateTime(int row, int field) const
{
    return value(row, field).toDateTime();
}

QVariant ResultTable::value(int row, int field) const
{
    if (isNull(row, field))
        return {};
    const Column &column = m_columns[size_t(field)];
    switch (m_fields[field].type) {
    case Integer:
        return column.int32[size_t(row)];
    case AutoIncrement:
    case LargeInt:
        return column.int64[size_t(row)];
    case DateTime:
        return QDateTime::fromMSecsSinceEpoch(column.int64[size_t(row)]);
    case Float:
        return column.float64[size_t(row)];
    case Boolean:
        return bool(column.bytes[size_t(row)]);
    case Text:
        return column.pool.text(column.texts[size_t(row)]).toString();
    }
    return {};
}

// For a text field this adds to the pool even if the cell is never stored, which is why look-ups
// use lookupCell(). A date that does not convert becomes null rather than an invalid time.
ResultTable::Cell ResultTable::storedCell(int field, const QVariant &value)
{
    const Field &definition = m_fields[field];
    if (!value.isValid() || value.isNull())
        return {};
    switch (definition.type) {
    case Integer:
        return Cell::ofInteger(isFloatVariant(value) ? SaturatingRound<qint32>(value.toDouble())
                                                     : SaturatingNarrow<qint32>(value.toLongLong()));
    case AutoIncrement:
    case LargeInt:
        return Cell::ofInteger(isFloatVariant(value) ? SaturatingRound<qint64>(value.toDouble())
                                                     : value.toLongLong());
    case DateTime: {
        const QDateTime time = value.toDateTime();
        return time.isValid() ? Cell::ofInteger(time.toMSecsSinceEpoch()) : Cell();
    }
    case Float:
        return Cell::ofDouble(value.toDouble());
    case Boolean:
        return Cell::ofInteger(value.toBool() ? 1 : 0);
    case Text: {
        QString text = value.toString();
        if (definition.size > 0 && text.size() > definition.size)
            text.truncate(definition.size);
        return Cell::ofInteger(m_columns[size_t(field)].pool.intern(text));
    }
    }
    return {};
}

std::optional<ResultTable::Cell> ResultTable::lookupCell(int field, const QVariant &value) const
{
    // The cast is sound because storedCell() changes the table only when it interns a text, and
    // that case is handled below. A null value passes through as a null cell, so null keys can be
    // found.
    if (m_fields[field].type != Text || !value.isValid() || value.isNull())
        return const_cast<ResultTable *>(this)->storedCell(field, value);
    const QString text = value.toString();
    const int size = m_fields[field].size;
    const quint32 number =
        m_columns[size_t(field)].pool.find(size > 0 ? QStringView(text).left(size) : QStringView(text));
    // A text missing from the pool is in no row, so the search can end without hashing. The text
    // is cut first: with size 6, "ABCDEFGH" is looked up as "ABCDEF", the form a write would have
    // stored.
    if (number == 0)
        return std::nullopt;
    return Cell::ofInteger(number);
}

void ResultTable::put(int row, int field, const Cell &cell)
{
    // An equal value stops here, before the stamp, the keys and the view are touched.
    if (!validCell(row, field) || cellAt(row, field) == cell)
        return;
    m_rowStamps[size_t(row)] = 0;
    Column &column = m_columns[size_t(field)];
    // Must happen before the write: removeKey() finds the row's slot by hashing the values it
    // still holds, and with the new value it would search the wrong place and leave a stale slot.
    if (column.keyed)
        for (KeyHash &key : m_keys)
            if (key.fields.contains(field))
                removeKey(key, row);
    const auto at = size_t(row);
    switch (m_fields[field].type) {
    case Integer:
        column.int32[at] = qint32(cell.bits);
        break;
    case AutoIncrement:
    case LargeInt:
    case DateTime:
        column.int64[at] = qint64(cell.bits);
        break;
    case Float:
        column.float64[at] = cell.null ? 0 : cell.toDouble();
        break;
    case Boolean:
        column.bytes[at] = quint8(cell.bits);
        break;
    case Text:
        column.texts[at] = cell.null ? 0 : quint32(cell.bits);
        break;
    }
    if (m_fields[field].type != Text)
        column.nulls[at] = cell.null;
    if (column.keyed)
        for (KeyHash &key : m_keys)
            if (key.fields.contains(field))
                insertKey(key, row);
    // With a filter set, any field may decide whether the row shows, so each change counts;
    // otherwise only fields that order the view do.
    if (m_filter || column.ordersView)
        markForView(row);
    // Comes last because packing renumbers the texts, which would make the number in `cell` stale
    // before it was written. With 100 rows, packing starts once the pool holds more than 1224
    // texts.
    if (m_fields[field].type == Text && column.pool.size() > 2 * m_rowCount + PoolSlack)
        compactText(field);
}

void ResultTable::setNull(int row, int field)
{
    put(row, field, {});
}

void ResultTable::setInteger(int row, int field, qint64 value)
{
    if (!validCell(row, field))
        return;
    // Integer fields are written without building a QVariant; the other types take the general
    // conversion in setValue().
    switch (m_fields[field].type) {
    case Integer:
        put(row, field, Cell::ofInteger(SaturatingNarrow<qint32>(value)));
        break;
    case AutoIncrement:
    case LargeInt:
        put(row, field, Cell::ofInteger(value));
        break;
    default:
        setValue(row, field, value);
    }
}

void ResultTable::setNumber(int row, int field, double value)
{
    if (!validCell(row, field))
        return;
    if (m_fields[field].type == Float)
        put(row, field, Cell::ofDouble(value));
    else
        setValue(row, field, value);
}

void ResultTable::setBoolean(int row, int field, bool value)
{
    if (validCell(row, field))
        setValue(row, field, value);
}

void ResultTable::setText(int row, int field, QStringView value)
{
    if (!validCell(row, field))
        return;
    if (m_fields[field].type != Text) {
        setValue(row, field, value.toString());
        return;
    }
    // Cut before interning, as storedCell() does, so that the pool holds the text as it is stored
    // and look-ups match it.
    const int size = m_fields[field].size;
    put(row, field,
        Cell::ofInteger(m_columns[size_t(field)].pool.intern(size > 0 ? value.left(size) : value)));
}

void ResultTable::setDateTime(int row, int field, const QDateTime &value)
{
    if (validCell(row, field))
        setValue(row, field, value);
}

void ResultTable::setValue(int row, int field, const QVariant &value)
{
    if (validCell(row, field))
        put(row, field, storedCell(field, value));
}

void ResultTable::compactText(int field)
{
    Column &column = m_columns[size_t(field)];
    TextPool packed;
    // Maps old text numbers to new ones, with 0 for a text not copied yet. A text used by several
    // rows is therefore interned once, and texts that no row uses are left behind with the old
    // pool.
    std::vector<quint32> renumbered(size_t(column.pool.size()) + 1, 0);
    for (quint32 &number : column.texts) {
        if (number == 0)
            continue;
        if (renumbered[number] == 0)
            renumbered[number] = packed.intern(column.pool.text(number));
        number = renumbered[number];
    }
    column.pool = std::move(packed);
    // Keys hash text numbers, which have changed.
    for (KeyHash &key : m_keys)
        if (key.fields.contains(field))
            rebuildKey(key);
}

size_t ResultTable::hashRow(const KeyHash &key, int row) const
{
    size_t hash = 0;
    // The field order enters the hash, so locate() must combine its wanted cells in the same
    // order, starting from 0.
    for (int field : key.fields)
        hash = Cell::combine(hash, cellAt(row, field).hash());
    return hash;
}

void ResultTable::insertKey(KeyHash &key, int row) const
{
    // Keeps the slots at most half full, so each probe run ends at a free slot. With 16 slots
    // eight rows fit; the ninth gives 18 > 16 and doubles them to 32.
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

void ResultTable::placeKey(KeyHash &key, int row) const
{
    // Works as a remainder only because the slot count is a power of two: rebuildKey() starts at
    // 16, and growth only doubles it.
    const size_t mask = key.slots.size() - 1;
    size_t slot = hashRow(key, row) & mask;
    while (key.slots[slot] >= 0)
        slot = (slot + 1) & mask;
    key.slots[slot] = row;
    ++key.count;
}

void ResultTable::removeKey(KeyHash &key, int row) const
{
    // Call it while the row still holds the values it was filed under. A row that is not found
    // before the first free slot is left alone.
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
        // A row may move up unless its home slot lies after the hole and no later than its present
        // slot, where searches still reach it. With the hole at 3 and a row at 4, home 3 moves and
        // home 4 stays. Across the end, with the hole at 15 and a row at 0, home 14 moves and home
        // 0 stays.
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
    size_t slots = 16;
    // Leaves room for one more row without growing: 8 rows need 18 slots and get 32.
    while (slots < size_t(m_rowCount) * 2 + 2)
        slots *= 2;
    key.slots.assign(slots, -1);
    key.count = 0;
    for (int row = 0; row < m_rowCount; ++row)
        placeKey(key, row);
}

// The same fields in another order make a separate key. Adding a key may move the others in
// memory, so a reference from an earlier call must not be kept across this one.
ResultTable::KeyHash &ResultTable::keyHash(const QList<int> &fields) const
{
    for (KeyHash &key : m_keys)
        if (key.fields == fields)
            return key;
    KeyHash &key = m_keys.emplace_back();
    key.fields = fields;
    for (int field : fields)
        m_columns[size_t(field)].keyed = true;
    // Reads the whole table once; from then on the `keyed` marks make put() keep the key up to
    // date.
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
    // Fetched only after all values have been converted, so a text the table does not hold never
    // causes a key to be built.
    const KeyHash &key = keyHash(fields);
    const size_t mask = key.slots.size() - 1;
    int found = -1;
    for (size_t slot = hash & mask; key.slots[slot] >= 0; slot = (slot + 1) & mask) {
        const int row = key.slots[slot];
        // Duplicates lie in the probe run in no useful order, so the search goes on to the free
        // slot to find the lowest row. If row 9 matches first, row 4 is still compared while row
        // 12 is skipped.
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
    // Checked here as well because locate() gives -1 both for bad arguments and for no match, and
    // only the second may append a row.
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
    // The new row was filed in the keys with nulls; each write files it again, so the next
    // upsert() with these values finds it.
    for (qsizetype i = 0; i < fields.size(); ++i)
        setValue(row, fields[i], values[i]);
    return row;
}

qint64 ResultTable::memoryBytes() const
{
    qint64 bytes = sizeof(*this);
    for (const Column &column : m_columns)
        bytes += sizeof(Column) + column.memoryBytes();
    // Capacities are counted rather than sizes, so room reserved for growth is included.
    for (const KeyHash &key : m_keys)
        bytes += sizeof(KeyHash) + qint64(key.slots.capacity() * sizeof(int));
    bytes += qint64((m_view.capacity() + m_pending.capacity() + m_entered.capacity()) * sizeof(int) +
                    m_rowFlags.capacity() + m_rowStamps.capacity() * sizeof(quint64));
    return bytes;
}
