#pragma once

#include "storage/DbSchema.h"

#include <QAnyStringView>
#include <QVarLengthArray>
#include <QVariant>
#include <array>
#include <concepts>
#include <initializer_list>
#include <utility>
#include <vector>

// Column names as written at the call ("Laps", u"Laps", a QString): looked up in place, never copied.
using DbValues = std::initializer_list<std::pair<QAnyStringView, QVariant>>;

// Converts a value to what a column of this type stores, as the session files expect: String(n) keeps its
// first n characters, a real written to an integer column is rounded half to even, a Boolean is 0 or 1,
// a null QVariant (or NaN) stays NULL while a text is a text, a null QString an empty one: a lookup by an
// empty text finds the rows written with it. Returns false, with a reason, for a value the column cannot
// hold.
bool toColumnValue(const DbColumn &column, const QVariant &value, QVariant &stored, QString *error = nullptr);

// The columns a writer sets, in the order it sets them, learnt from the rows it builds: a writer that sets
// the same columns on every row (the decoder, two rows per completed lap) finds each one at its step
// instead of searching the table by name. One per writer and table; a row checks every name it is given
// against the column remembered for that step, so a writer that changes its columns stays right.
class DbColumnTrail
{
private:
    friend class DbRow;
    const DbTableDef *m_table = nullptr;
    std::vector<int> m_columns;
};

// One row of a table: the columns that were set, already converted; unset columns are written as NULL.
// Also what a read returns: the columns whose value is not NULL are set.
class DbRow
{
public:
    DbRow() = default;
    explicit DbRow(const DbTableDef *table, DbColumnTrail *trail = nullptr);
    DbRow(const DbTableDef *table, DbValues values);

    // Empties the row for another row of `table`, keeping the room its values took: a writer that writes rows
    // of the same columns again and again (the decoder, two rows per completed lap) then sets each value in
    // place of the last row's, where making and dropping it would cost more than the value itself.
    DbRow &startAgain(const DbTableDef *table, DbColumnTrail *trail);

    const DbTableDef *table() const { return m_table; }
    bool isNull() const { return m_table == nullptr; }

    // Column names match without regard to case; an unknown column or a value the column cannot hold
    // makes the row invalid, and writing an invalid row fails with error().
    DbRow &set(QAnyStringView column, const QVariant &value);
    DbRow &setNull(QAnyStringView column);
    // The same conversions, without a QVariant in between for the common types.
    template <std::signed_integral T> DbRow &set(QAnyStringView column, T value)
    {
        return setInteger(column, qint64(value));
    }
    template <std::same_as<double> T> DbRow &set(QAnyStringView column, T value)
    {
        return setReal(column, value);
    }
    template <std::same_as<QString> T> DbRow &set(QAnyStringView column, const T &value)
    {
        return setText(column, value);
    }

    bool isSet(int column) const { return (m_setMask >> column) & 1u; }
    DbColumnMask setMask() const { return m_setMask; }
    const QVariant &value(int column) const
    {
        return isSet(column) ? m_values[m_slotOf[column]] : unsetValue();
    }
    QVariant value(QAnyStringView column) const; // a null QVariant when unset or NULL
    bool isValid() const { return m_table && m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // Used by reads: stores a value as it came from the database.
    void setStored(int column, const QVariant &value);

private:
    static const QVariant &unsetValue(); // a null QVariant

    // Writes along `trail`; a trail learnt on another table starts again.
    void followTrail(DbColumnTrail *trail);

    DbRow &setInteger(QAnyStringView column, qint64 value);
    DbRow &setReal(QAnyStringView column, double value);
    DbRow &setText(QAnyStringView column, const QString &value);
    // The column's place, or -1 with the row made invalid. The writer's trail answers inline; a step it
    // does not know yet is searched by findColumn.
    int columnFor(QAnyStringView column)
    {
        if (m_trail) {
            const size_t step = size_t(m_step);
            const std::vector<int> &steps = m_trail->m_columns;
            if (step < steps.size() && m_table->isColumnNamed(steps[step], column)) {
                ++m_step;
                return steps[step];
            }
        }
        return findColumn(column);
    }
    int findColumn(QAnyStringView column);
    // Sets a column through `convert`, called with the column and its slot: it fills the slot and says
    // whether the value fits, giving the reason when it does not (the slot then keeps what it held).
    template <class Convert> DbRow &store(QAnyStringView column, Convert &&convert);
    QVariant &slot(int column);

    const DbTableDef *m_table = nullptr;
    DbColumnTrail *m_trail = nullptr;
    int m_step = 0; // how many columns were set through the trail
    // The values in the order their columns were first set, where the row itself holds them: a row of the
    // widest writes takes no memory of the heap, whose large blocks cost a sweep of its small free ones
    // each. m_slotOf gives a column's place among them, -1 while it has none.
    static constexpr int HeldValues = 64;
    static constexpr std::array<qint8, MaxTableColumns> NoSlots = [] {
        std::array<qint8, MaxTableColumns> slots{};
        slots.fill(-1);
        return slots;
    }();
    QVarLengthArray<QVariant, HeldValues> m_values;
    std::array<qint8, MaxTableColumns> m_slotOf = NoSlots;
    DbColumnMask m_setMask = 0;
    int m_nextColumn = 0; // where set() looks for its column first
    QString m_error;
};
