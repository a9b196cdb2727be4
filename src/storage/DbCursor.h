#pragma once

#include "storage/DbRow.h"

#include <QSqlQuery>

class DbConnection;

enum class DbCompare { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// A walk over the rows of a table, filtered by where() and ordered by setIndexName() or
// setIndexFieldNames(); both turn into a bound WHERE and an ORDER BY of catalogue names.
// Without an index the walk follows the table's current index of the catalogue, then IDX.
class DbCursor
{
public:
    DbCursor(DbConnection *connection, int table);
    DbCursor(DbCursor &&) = default;
    DbCursor &operator=(DbCursor &&) = default;

    // Equal and NotEqual treat NULL as a value ("IS ?"): a null value matches a NULL column.
    DbCursor &where(QStringView column, const QVariant &value, DbCompare compare = DbCompare::Equal) &;
    DbCursor &clearWhere() &; // the next open() walks every row again
    DbCursor &setIndexName(QStringView indexName) &;
    DbCursor &setIndexFieldNames(QStringView fields) &; // "Laps;ElapsedTime DESC"
    // The same on a temporary, so a cursor is set up in one expression: table.cursor().where(...).
    DbCursor &&where(QStringView column, const QVariant &value, DbCompare compare = DbCompare::Equal) &&
    {
        return std::move(where(column, value, compare));
    }
    DbCursor &&setIndexName(QStringView indexName) && { return std::move(setIndexName(indexName)); }
    DbCursor &&setIndexFieldNames(QStringView fields) && { return std::move(setIndexFieldNames(fields)); }

    bool open(); // positions on the first row; false (with lastError()) on an unknown name or an SQL error
    void close();
    bool isOpen() const { return m_open; }
    bool eof() const { return !m_onRow; }
    bool next();

    int recNo() const { return m_recNo; } // 1-based position within the filter
    qint64 recordCount();                 // rows that pass the filter

    qint64 idx() const;
    bool hasField(QStringView column) const;
    QVariant value(QStringView column) const; // null for NULL or an unknown column
    DbRow row() const;                        // the current row's non-NULL columns
    // Writes columns of the current row. Safe while walking, as long as the walk's order columns stay.
    bool edit(const DbRow &row);

    QString lastError() const { return m_lastError; }

private:
    struct Condition
    {
        QString column;
        DbCompare compare;
        QVariant value;
    };
    bool buildWhere(QString &sql, QVariantList &values);
    bool buildOrder(QString &sql);
    bool fail(const QString &error);
    bool onTable() const;

    DbConnection *m_connection = nullptr;
    int m_table = -1;
    QList<Condition> m_conditions;
    QString m_indexName;
    QString m_indexFields;
    bool m_indexByFields = false;
    QSqlQuery m_query;
    QList<int> m_queryColumns; // catalogue index of each result column
    bool m_open = false;
    bool m_onRow = false;
    int m_recNo = 0;
    QString m_lastError;
};
