/*
 * Serves the stint operations from the Stints table by fetching a table object from the connection
 * on each call and passing the work on. Column lists become rows of that same table object, and
 * its failure code turns into -1 or false.
 */
#include "storage/DbStintRows.h"

#include "storage/DbConnection.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

namespace {

const QString Stints = QStringLiteral("Stints");

DbRow toRow(const DbTable &table, const StintColumns &columns)
{
    DbRow row = table.row();
    for (const auto &[column, value] : columns)
        row.set(column, value);
    return row;
}

} // namespace

bool DbStintRows::isOpen()
{
    return m_connection.isOpen() && m_connection.tableExists(Stints);
}

qint64 DbStintRows::locate(const QString &keyFields, const QVariantList &values)
{
    const qint64 row = m_connection.table(Stints).locate(keyFields, values);
    // Only Failed is translated; a NotFound result goes back unchanged.
    return row == DbTable::Failed ? -1 : row;
}

QVariant DbStintRows::value(qint64 row, const QString &column)
{
    return m_connection.table(Stints).read(row).value(column);
}

bool DbStintRows::insert(const StintColumns &columns)
{
    DbTable table = m_connection.table(Stints);
    return table.insert(toRow(table, columns)) != DbTable::Failed;
}

bool DbStintRows::update(qint64 row, const StintColumns &columns)
{
    DbTable table = m_connection.table(Stints);
    return table.update(row, toRow(table, columns));
}

bool DbStintRows::removeSession(const QString &sessionCode)
{
    DbTable table = m_connection.table(Stints);
    QList<qint64> rows;
    DbCursor cursor = table.cursor().where(QStringLiteral("SessionCode"), sessionCode);
    if (!cursor.open())
        return false;
    // The IDX values are collected and the cursor closed before the first delete, so no row
    // vanishes under the walk.
    for (; !cursor.eof(); cursor.next())
        rows.append(cursor.idx());
    cursor.close();
    bool removed = true;
    // The call stands before &&, so one failed delete doesn't stop the others.
    for (qint64 row : rows)
        removed = table.remove(row) && removed;
    return removed;
}
