#pragma once

#include "storage/DbSchema.h"

#include <QVariant>
#include <initializer_list>
#include <utility>

using DbValues = std::initializer_list<std::pair<QString, QVariant>>;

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
    DbRow &set(QStringView column, const QVariant &value);
    DbRow &setNull(QStringView column);

    bool isSet(int column) const { return (m_setMask >> column) & 1u; }
    quint64 setMask() const { return m_setMask; }
    const QVariant &value(int column) const { return m_values.at(column); }
    QVariant value(QStringView column) const; // a null QVariant when unset or NULL
    bool isValid() const { return m_table && m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // Used by reads: stores a value as it came from the database.
    void setStored(int column, const QVariant &value);

private:
    const DbTableDef *m_table = nullptr;
    QVariantList m_values;
    quint64 m_setMask = 0;
    int m_nextColumn = 0; // where set() looks for its column first
    QString m_error;
};
