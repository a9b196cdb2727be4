/*
 * Builds one table row from named values, converting each to the form its column stores. The typed
 * setters all go through store(), which finds the column, lets a small converter fill the column's
 * slot, and marks the column as set only when that worked. Common types are written straight into
 * the slot; the rest take the general path through toColumnValue(). A failure does not stop the
 * chain of calls: it leaves a message in m_error, which makes the row invalid until startAgain(),
 * and later columns are still set.
 */
#include "storage/DbRow.h"

#include <cmath>
#include <limits>

namespace {

bool fail(QString *error, const DbColumn &column, const QVariant &value, const char *why)
{
    // The three texts go in through one arg() call, so a "%1" inside the value is not taken for a
    // placeholder. The result reads like "Laps: not a number (abc)", and store() puts the table's
    // name and a dot before it.
    if (error)
        *error = QStringLiteral("%1: %2 (%3)").arg(column.name, QString::fromLatin1(why), value.toString());
    return false;
}

bool toInteger(const DbColumn &column, const QVariant &value, QVariant &stored, QString *error)
{
    const bool is32 = column.type == DbColumnType::Integer;
    double real = 0;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        real = value.toDouble();
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const qlonglong whole = value.toString().trimmed().toLongLong(&ok);
        if (ok) {
            real = static_cast<double>(whole);
            // A 64-bit column takes the parsed number as it is, because a double is exact only up
            // to 2^53: 9007199254740993 would come back as 9007199254740992. A 32-bit column can
            // go through the double, since any number that loses digits there is far out of its
            // range anyway.
            if (!is32) {
                stored = whole;
                return true;
            }
            break;
        }
        // Reached by texts such as "12.5", and by whole numbers too long for 64 bits, which become
        // a real that the range check below refuses.
        real = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return fail(error, column, value, "not a number");
        break;
    }
    case QMetaType::Int:
        stored = qlonglong(*static_cast<const int *>(value.constData()));
        return true;
    case QMetaType::LongLong: {
        const qlonglong whole = *static_cast<const qlonglong *>(value.constData());
        if (is32 &&
            (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max()))
            return fail(error, column, value, "out of the 32-bit range");
        stored = whole;
        return true;
    }
    default: {
        bool ok = false;
        const qlonglong whole = value.toLongLong(&ok);
        if (!ok)
            return fail(error, column, value, "not a number");
        if (is32 &&
            (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max()))
            return fail(error, column, value, "out of the 32-bit range");
        stored = whole;
        return true;
    }
    }
    if (!std::isfinite(real))
        return fail(error, column, value, "not a finite number");
    // The default rounding mode rounds halves to even, as the model does everywhere.
    const double rounded = std::nearbyint(real);
    // The range is tested after rounding: for a 32-bit column 2147483647.4 becomes 2147483647 and
    // passes, while 2147483647.5 becomes 2147483648 and is refused.
    const double low = is32 ? std::numeric_limits<qint32>::min() : -9223372036854775808.0;
    // The largest double below 2^63. The 64-bit maximum itself is no double and would round up to
    // 2^63, letting through a value whose cast to qlonglong is undefined.
    const double high = is32 ? std::numeric_limits<qint32>::max() : 9223372036854774784.0;
    if (rounded < low || rounded > high)
        return fail(error, column, value, is32 ? "out of the 32-bit range" : "out of the 64-bit range");
    stored = static_cast<qlonglong>(rounded);
    return true;
}

} // namespace

bool toColumnValue(const DbColumn &column, const QVariant &value, QVariant &stored, QString *error)
{
    // A number or a text is never a null QVariant: only other types need the general test.
    const int type = value.metaType().id();
    const bool neverNull = type == QMetaType::Int || type == QMetaType::LongLong ||
                           type == QMetaType::Double || type == QMetaType::QString || type == QMetaType::Bool;
    if (!neverNull && value.isNull()) {
        stored = QVariant();
        return true;
    }
    switch (column.type) {
    case DbColumnType::AutoInc:
        // A null has already returned above, so only an actual value is refused here.
        return fail(error, column, value, "assigned by the database");
    case DbColumnType::String:
    case DbColumnType::Memo: {
        const auto *text =
            type == QMetaType::QString ? static_cast<const QString *>(value.constData()) : nullptr;
        // A text with nothing in it is '', as every row writes it, never NULL.
        if (text && text->isNull())
            stored = QStringLiteral("");
        else if (text && text->size() <= column.textLimit())
            stored = value; // shares the text
        else
            stored = value.toString().left(column.textLimit());
        return true;
    }
    case DbColumnType::Integer:
    case DbColumnType::LargeInt:
        return toInteger(column, value, stored, error);
    case DbColumnType::Boolean:
        stored = value.toBool() ? 1 : 0;
        return true;
    case DbColumnType::Float:
    case DbColumnType::DateTime: {
        bool ok = type == QMetaType::Double;
        const double real = ok ? *static_cast<const double *>(value.constData()) : value.toDouble(&ok);
        if (!ok)
            return fail(error, column, value, "not a number");
        // SQLite stores NaN as NULL; say so instead of leaving a NaN that would read back as 0.
        stored = std::isnan(real) ? QVariant() : QVariant(real);
        return true;
    }
    }
    return fail(error, column, value, "unknown column type");
}

DbRow::DbRow(const DbTableDef *table, DbColumnTrail *trail)
    : m_table(table)
{
    Q_ASSERT(!m_table || m_table->columns.size() <= MaxTableColumns);
    followTrail(trail);
}

void DbRow::followTrail(DbColumnTrail *trail)
{
    m_trail = trail;
    if (m_trail && m_trail->m_table != m_table) {
        // The remembered steps are positions in the other table's column list and would point at
        // unrelated columns here. The row keeps only the pointer, so the trail has to outlive it.
        m_trail->m_table = m_table;
        m_trail->m_columns.clear();
    }
}

DbRow &DbRow::startAgain(const DbTableDef *table, DbColumnTrail *trail)
{
    if (table != m_table)
        return *this = DbRow(table, trail);
    followTrail(trail);
    // The old values stay in their slots, hidden by the empty mask: value() answers null for a
    // column until it is set again, and setting it overwrites its old slot. The step count must
    // return to 0 with the mask, or the trail would be compared from the middle.
    m_step = 0;
    m_setMask = 0;
    m_nextColumn = 0;
    m_error.clear();
    return *this;
}

DbRow::DbRow(const DbTableDef *table, DbValues values)
    : DbRow(table)
{
    for (const auto &[column, value] : values)
        set(column, value);
}

int DbRow::findColumn(QAnyStringView column)
{
    const int index = m_table->columnIndex(column, m_nextColumn);
    if (m_trail) {
        // Unknown names take their step too, so the steps after them stay in place.
        std::vector<int> &steps = m_trail->m_columns;
        // A trail holding columns 1, 2, 8 that is given column 9 at its second step becomes 1, 9,
        // 8, and the third step can still match. From the next row on, the second step is answered
        // without a search.
        const size_t step = size_t(m_step++);
        if (step < steps.size())
            steps[step] = index;
        else
            steps.push_back(index);
    }
    if (index < 0)
        m_error = QStringLiteral("%1 has no column %2").arg(m_table->name, column.toString());
    return index;
}

namespace {

// The general conversion into a row's slot; the slot keeps what it held when the value does not fit.
bool convertInto(const DbColumn &column, const QVariant &value, QVariant &slot, QString &why)
{
    QVariant converted;
    if (!toColumnValue(column, value, converted, &why))
        return false;
    slot = std::move(converted);
    return true;
}

} // namespace

template <class Convert> DbRow &DbRow::store(QAnyStringView column, Convert &&convert)
{
    if (!m_table)
        return *this;
    const int index = columnFor(column);
    if (index < 0)
        return *this;
    QString why;
    // The mask bit follows a successful conversion. On failure a column set earlier keeps its
    // value, and a column never set stays unset, although it may now own an empty slot.
    if (!convert(m_table->columns.at(index), slot(index), why)) {
        m_error = m_table->name + u'.' + why;
        return *this;
    }
    m_setMask |= columnBit(index);
    m_nextColumn = index + 1;
    return *this;
}

DbRow &DbRow::set(QAnyStringView column, const QVariant &value)
{
    return store(column, [&value](const DbColumn &c, QVariant &slot, QString &why) {
        return convertInto(c, value, slot, why);
    });
}

DbRow &DbRow::setInteger(QAnyStringView column, qint64 value)
{
    return store(column, [value](const DbColumn &c, QVariant &slot, QString &why) {
        const bool fits32 =
            value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
        // An Integer column given 3000000000 does not fit, so it falls to the general conversion,
        // which refuses it and supplies the reason. A text column takes the same path and gets the
        // digits as text.
        if (c.type == DbColumnType::LargeInt || (c.type == DbColumnType::Integer && fits32)) {
            slot.setValue(qlonglong(value));
            return true;
        }
        return convertInto(c, QVariant(qlonglong(value)), slot, why);
    });
}

DbRow &DbRow::setReal(QAnyStringView column, double value)
{
    return store(column, [value](const DbColumn &c, QVariant &slot, QString &why) {
        if (c.type == DbColumnType::Float || c.type == DbColumnType::DateTime) {
            // SQLite stores NaN as NULL; say so instead of leaving a NaN that would read back as 0.
            if (std::isnan(value))
                slot = QVariant();
            else
                slot.setValue(value);
            return true;
        }
        return convertInto(c, QVariant(value), slot, why);
    });
}

DbRow &DbRow::setText(QAnyStringView column, const QString &value)
{
    return store(column, [&value](const DbColumn &c, QVariant &slot, QString &why) {
        if (c.isText()) {
            slot.setValue(value.size() <= c.textLimit() ? value : value.left(c.textLimit()));
            return true;
        }
        return convertInto(c, QVariant(value), slot, why);
    });
}

DbRow &DbRow::setNull(QAnyStringView column)
{
    return set(column, QVariant());
}

const QVariant &DbRow::unsetValue()
{
    static const QVariant unset;
    return unset;
}

QVariant DbRow::value(QAnyStringView column) const
{
    const int index = m_table ? m_table->columnIndex(column) : -1;
    return index < 0 ? QVariant() : value(index);
}

void DbRow::setStored(int column, const QVariant &value)
{
    // No conversion, range check or trail step takes place here: the column must be a valid
    // position in the table.
    slot(column) = value;
    m_setMask |= columnBit(column);
}

QVariant &DbRow::slot(int column)
{
    qint8 &at = m_slotOf[column];
    // Slots are handed out in the order columns are first used: column 8 and then column 3 get
    // slots 0 and 1. The returned reference holds only until another slot is added, which may move
    // the values.
    if (at < 0) {
        at = qint8(m_values.size());
        m_values.append(QVariant());
    }
    return m_values[at];
}
