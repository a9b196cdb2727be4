#pragma once

#include "storage/DbSchema.h"

#include <QAnyStringView>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// Column names as written at the call ("Laps", u"Laps", a QString): looked up in place, never copied.
using DbValues = std::initializer_list<std::pair<QAnyStringView, QVariant>>;

// Converts a value to what a column of this type stores, as the session files expect: String(n) keeps its
// first n characters, a real written to an integer column is rounded half to even, a Boolean is 0 or 1,
// a null QVariant (or NaN) stays NULL. Returns false, with a reason, for a value the column cannot hold.
bool toColumnValue(const DbColumn &column, const QVariant &value, QVariant &stored, QString *error = nullptr);

// One row of a table: the columns that were set, already converted; unset columns are written as NULL.
// Also what a read returns: the columns whose value is not NULL are set.
class DbRow
{
public:
    DbRow() = default;
    explicit DbRow(const DbTableDef *table);
    DbRow(const DbTableDef *table, DbValues values);

    const DbTableDef *table() const { return m_table; }
    bool isNull() const { return m_table == nullptr; }

    // Column names match without regard to case; an unknown column or a value the column cannot hold
    // makes the row invalid, and writing an invalid row fails with error().
    DbRow &set(QAnyStringView column, const QVariant &value);
    DbRow &setNull(QAnyStringView column);

    bool isSet(int column) const { return (m_setMask >> column) & 1u; }
    quint64 setMask() const { return m_setMask; }
    const QVariant &value(int column) const { return isSet(column) ? *m_values[column] : unsetValue(); }
    QVariant value(QAnyStringView column) const; // a null QVariant when unset or NULL
    bool isValid() const { return m_table && m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // Used by reads: stores a value as it came from the database.
    void setStored(int column, const QVariant &value);

private:
    static const QVariant &unsetValue(); // a null QVariant

    const DbTableDef *m_table = nullptr;
    // Only the columns set hold a QVariant: a row of a wide table that sets a few columns makes and
    // destroys only those.
    std::vector<std::optional<QVariant>> m_values;
    quint64 m_setMask = 0;
    int m_nextColumn = 0; // where set() looks for its column first
    QString m_error;
};
