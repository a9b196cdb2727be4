#pragma once

#include "storage/DbCursor.h"
#include "storage/DbRow.h"

class DbConnection;
struct sqlite3_stmt;

// A table of an open connection: the "locate, edit or insert, set the columns, post" of the session tables.
// Cheap to copy; valid while its connection stays open. Every value is a bound parameter.
class DbTable
{
public:
    static constexpr qint64 NotFound = 0; // IDX values start at 1
    static constexpr qint64 Failed = -1;

    DbTable() = default;
    DbTable(DbConnection *connection, int table)
        : m_connection(connection)
        , m_table(table)
    {
    }

    // False once its connection closed or reopened without it (a scratch table is gone after a reopening;
    // the session tables keep their handles across reopenings).
    bool isValid() const;
    const DbTableDef &def() const;
    QString name() const { return def().name; }
    bool exists() const;
    bool hasField(QStringView column) const; // the table in the file has it

    DbRow row() const { return DbRow(&def()); }
    DbRow row(DbColumnTrail &trail) const { return DbRow(&def(), &trail); }
    DbRow row(DbValues values) const { return DbRow(&def(), values); }

    // The IDX of the new row, or Failed. Columns the table in an older file lacks are left out.
    qint64 insert(const DbRow &row);
    qint64 insert(DbValues values) { return insert(row(values)); }

    // The IDX of the first row (in IDX order) whose key columns, named as "SessionCode;Number", equal the
    // values exactly (a null value matches a NULL column); NotFound or Failed.
    qint64 locate(QStringView keyFields, const QVariantList &values);

    bool update(qint64 idx, const DbRow &row); // sets the row's columns on row IDX
    bool update(qint64 idx, DbValues values) { return update(idx, row(values)); }

    // Locate by the key, edit the row when found, insert one otherwise (with the key values the row does not
    // set itself); the IDX of the row written, or Failed.
    qint64 write(QStringView keyFields, const QVariantList &keyValues, const DbRow &row);
    qint64 write(QStringView keyFields, const QVariantList &keyValues, DbValues values)
    {
        return write(keyFields, keyValues, row(values));
    }
    // The same for a caller that remembers the IDX an earlier write of this key returned: row knownIdx is
    // edited in place when it still holds the key (no lookup), otherwise the row is written by its key as
    // above. A wrong or stale IDX (a row deleted, another file) only costs the lookup.
    qint64 write(QStringView keyFields, const QVariantList &keyValues, const DbRow &row, qint64 knownIdx);

    DbRow read(qint64 idx); // the row's non-NULL columns; a null row when absent
    bool remove(qint64 idx);
    bool empty();   // deletes every row
    qint64 count(); // rows in the table, or Failed
    DbCursor cursor() const;

private:
    friend QString FindOrCreateSortIndex(const QString &, const QString &, DbTable &);

    struct Key
    {
        DbColumnMask mask = 0;
        QVariantList values; // in column order
    };
    bool checkRow(const DbRow &row) const;
    // The key columns the row sets to the key's own value: a row found by the key holds those already.
    static DbColumnMask unchangedKeyColumns(const Key &key, const DbRow &row);
    // The indexed columns among `mask` whose value in row idx the row repeats.
    DbColumnMask repeatedIndexedValues(qint64 idx, const DbRow &row, DbColumnMask mask);
    bool update(qint64 idx, const DbRow &row, DbColumnMask leftOut);
    bool bindColumns(sqlite3_stmt *statement, const DbRow &row, DbColumnMask mask) const;
    bool makeKey(QStringView keyFields, const QVariantList &values, Key &key) const;
    qint64 locateKey(const Key &key);
    qint64 writeKey(const Key &key, const DbRow &row);
    // Edits row idx where its key columns hold the key: 1 when it did, 0 when no such row, -1 on failure.
    int updateWithKey(qint64 idx, const Key &key, const DbRow &row);

    DbConnection *m_connection = nullptr;
    int m_table = -1;
};
