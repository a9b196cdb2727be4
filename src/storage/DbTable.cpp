/*
 * Turns rows, keys and IDX values of one catalogue table into SQLite statements, requested from
 * the connection by statement kind, table and column mask. Column masks decide both the SQL text
 * and the order in which values are bound, so the two must walk columns in the same ascending
 * order. A write by key tries a known IDX first, then looks the key up, and ends in an update or
 * an insert. Errors are recorded on the connection, while callers see Failed, false or an empty
 * row.
 */
#include "storage/DbTable.h"

#include "storage/DbConnection.h"
#include "storage/DbCursor.h"
#include "storage/FieldNames.h"

#include <QSqlRecord>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <sqlite3.h>

namespace {

// The kind is part of the statement's key. It keeps apart statements whose table and mask agree,
// as with Remove, Empty and Count, which all pass mask 0.
enum StatementKind { Insert = 1, Update, Locate, Read, Remove, Empty, Count, UpdateWithKey, ReadIndexed };

QString placeholders(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += i == 0 ? u"?" : u", ?";
    return text;
}

} // namespace

bool DbTable::isValid() const
{
    return m_connection && m_table >= 0 && m_table < m_connection->m_tables.size();
}

const DbTableDef &DbTable::def() const
{
    // The function returns a reference, so an invalid table needs an object that outlives the
    // call; this one has no name and no columns.
    static const DbTableDef none;
    return isValid() ? *m_connection->m_tables.at(m_table).def : none;
}

bool DbTable::exists() const
{
    return isValid() && m_connection->m_tables.at(m_table).exists;
}

bool DbTable::hasField(QStringView column) const
{
    return isValid() && m_connection->fieldExists(def().name, column);
}

qint64 DbTable::insert(const DbRow &row)
{
    if (!checkRow(row))
        return Failed;
    // Columns the row sets but the table in this file lacks are dropped without an error. With
    // columns 1, 2 and 5 set and 5 absent, the mask keeps bits 1 and 2 and the statement gets two
    // placeholders.
    const DbColumnMask mask = row.setMask() & m_connection->m_tables.at(m_table).presentColumns;
    sqlite3_stmt *statement = m_connection->prepared({Insert, m_table, mask}, [&] {
        QStringList columns;
        for (int i = 0; i < def().columns.size(); ++i) {
            if ((mask >> i) & 1u)
                columns.append(quoteIdentifier(def().columns.at(i).name));
        }
        // SQLite accepts no empty column list, so a row with nothing to store takes this form and
        // still receives an IDX.
        if (columns.isEmpty())
            return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_connection->qualified(m_table));
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(m_connection->qualified(m_table), columns.join(u", "), placeholders(columns.size()));
    });
    if (!statement)
        return Failed;
    m_connection->reserveText(m_connection->m_tables.at(m_table).textRoom);
    if (!bindColumns(statement, row, mask))
        return Failed;
    m_connection->beginWrite();
    if (!m_connection->step(statement,
                            [this]() -> QString { return QStringLiteral("Insert into ") + name(); }))
        return Failed;
    return m_connection->lastInsertRowId();
}

// Binds the masked columns in ascending order to parameters 1, 2, 3 and so on: a mask of columns
// 1, 2 and 5 puts column 5 at parameter 3. After a failed bind the remaining columns are visited
// but no longer bound.
bool DbTable::bindColumns(sqlite3_stmt *statement, const DbRow &row, DbColumnMask mask) const
{
    int position = 0;
    bool bound = true;
    forEachColumn(mask, [&](int column) {
        bound = bound && m_connection->bind(statement, ++position, row.value(column));
    });
    return bound;
}

bool DbTable::checkRow(const DbRow &row) const
{
    // No error is recorded here, because an invalid table may have no connection to record it on.
    if (!isValid())
        return false;
    // The definitions are compared by address, so a row must be built from this very catalogue
    // entry; an equal copy is refused.
    if (row.isValid() && row.table() == &def())
        return true;
    m_connection->setError(row.error().isEmpty() ? QStringLiteral("Row of another table written to ") + name()
                                                 : row.error());
    return false;
}

// Finds the key columns that the row would set to the value the key already has. The result may be
// left out of an UPDATE only if the target row is known to match the key, through a lookup or
// through the UPDATE's own WHERE.
DbColumnMask DbTable::unchangedKeyColumns(const Key &key, const DbRow &row)
{
    // Leaving such a column out spares SQLite rewriting the entries of the indexes made of key columns.
    DbColumnMask unchanged = 0;
    int position = 0;
    forEachColumn(key.mask, [&](int column) {
        if (row.isSet(column) && row.value(column) == key.values.at(position))
            unchanged |= columnBit(column);
        // Key values are packed in column order, so the position advances even for key columns the
        // row doesn't set. With key columns 2 and 5 and only 5 set, column 5 is compared with
        // value 1, not value 0.
        ++position;
    });
    return unchanged;
}

// SQLite deletes and adds the index entries of every indexed column an UPDATE sets, whether its value
// changed or not. A row rewritten again and again with mostly the same ranks (a car's Session row, every lap)
// reads the stored values of its indexed columns by IDX first, which costs less than the index writes it
// spares. Integers, reals and NULL are compared; a text is always written.
DbColumnMask DbTable::repeatedIndexedValues(qint64 idx, const DbRow &row, DbColumnMask mask)
{
    const DbColumnMask candidates = mask & m_connection->m_tables.at(m_table).indexedColumns;
    if (candidates == 0)
        return 0;
    sqlite3_stmt *statement = m_connection->prepared({ReadIndexed, m_table, candidates}, [&] {
        QStringList columns;
        forEachColumn(candidates,
                      [&](int column) { columns.append(quoteIdentifier(def().columns.at(column).name)); });
        return QStringLiteral("SELECT %1 FROM %2 WHERE IDX = ?")
            .arg(columns.join(u", "), m_connection->qualified(m_table));
    });
    // Failing here costs only the saving: 0 means that no column is known to repeat, so the caller
    // writes them all.
    if (!statement || sqlite3_bind_int64(statement, 1, idx) != SQLITE_OK)
        return 0;
    DbColumnMask repeated = 0;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        int position = 0;
        forEachColumn(candidates, [&](int column) {
            const QVariant &value = row.value(column);
            const int stored = sqlite3_column_type(statement, position);
            bool same = false;
            // A value counts as repeated only if its type and SQLite's storage class agree as well
            // as the number. Any other type falls to the default and is written.
            switch (value.metaType().id()) {
            case QMetaType::UnknownType:
                same = stored == SQLITE_NULL;
                break;
            case QMetaType::LongLong:
                same = stored == SQLITE_INTEGER && sqlite3_column_int64(statement, position) ==
                                                       *static_cast<const qlonglong *>(value.constData());
                break;
            case QMetaType::Double:
                same = stored == SQLITE_FLOAT && sqlite3_column_double(statement, position) ==
                                                     *static_cast<const double *>(value.constData());
                break;
            default:
                break;
            }
            if (same)
                repeated |= columnBit(column);
            ++position;
        });
    }
    // Ends the read, whether or not a row was found; SQLite refuses new bindings on a statement
    // that has been stepped and not reset.
    sqlite3_reset(statement);
    return repeated;
}

// Resolves field names to columns and brings the values into column order. The key must arrive
// empty, as its mask and values are only added to.
bool DbTable::makeKey(QStringView keyFields, const QVariantList &values, Key &key) const
{
    const QVarLengthArray<QStringView, 8> fields = splitFieldViews(keyFields);
    if (fields.isEmpty() || fields.size() != values.size()) {
        m_connection->setError(QStringLiteral("Locate on %1: %2 key fields for %3 values")
                                   .arg(name())
                                   .arg(fields.size())
                                   .arg(values.size()));
        return false;
    }
    QVarLengthArray<std::pair<int, QVariant>, 8> byColumn;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int column = def().columnIndex(fields.at(i));
        // The mask test rejects a column named twice. Names match without regard to case, so
        // "Number,number" fails at its second field instead of leaving two values for one bit.
        if (column < 0 || ((key.mask >> column) & 1u)) {
            m_connection->setError(
                QStringLiteral("Locate on %1: bad key field %2").arg(name(), fields.at(i)));
            return false;
        }
        // The key value is stored the way the column would store it, so a row written with "RA" into a
        // String(1) column is found again with "RA".
        QVariant stored;
        QString why;
        if (!toColumnValue(def().columns.at(column), values.at(i), stored, &why)) {
            m_connection->setError(QStringLiteral("Locate on %1: %2").arg(name(), why));
            return false;
        }
        key.mask |= columnBit(column);
        byColumn.append({column, std::move(stored)});
    }
    // Conditions are generated in column order, whatever order the caller used. Fields naming
    // columns 5 and 2 with values a and b become values b and a, matching the parameters for
    // columns 2 and 5.
    std::sort(byColumn.begin(), byColumn.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    key.values.reserve(byColumn.size());
    for (auto &[column, value] : byColumn)
        key.values.append(std::move(value));
    return true;
}

// Returns the lowest IDX among the rows that match, NotFound if there is none, or Failed on an
// error.
qint64 DbTable::locateKey(const Key &key)
{
    // A key column the table in an older file lacks holds NULL in every row.
    const DbColumnMask present = m_connection->m_tables.at(m_table).presentColumns;
    sqlite3_stmt *statement = m_connection->prepared({Locate, m_table, key.mask}, [&] {
        QStringList conditions;
        for (int i = 0; i < def().columns.size(); ++i) {
            if ((key.mask >> i) & 1u) {
                // IS, unlike =, lets a null key value match a stored NULL. The form for an absent
                // column keeps its parameter, so later positions don't shift, and it holds only
                // when the key value is null.
                conditions.append(((present >> i) & 1u) ? quoteIdentifier(def().columns.at(i).name) + u" IS ?"
                                                        : QStringLiteral("NULL IS ?"));
            }
        }
        return QStringLiteral("SELECT IDX FROM %1 WHERE %2 ORDER BY IDX LIMIT 1")
            .arg(m_connection->qualified(m_table), conditions.join(u" AND "));
    });
    if (!statement)
        return Failed;
    m_connection->reserveText(m_connection->m_tables.at(m_table).textRoom);
    for (int i = 0; i < key.values.size(); ++i) {
        if (!m_connection->bind(statement, i + 1, key.values.at(i)))
            return Failed;
    }
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        m_connection->stepFailed(statement, QStringLiteral("Locate in ") + name());
        return Failed;
    }
    // The IDX must be read before the reset, which discards the current row.
    const qint64 idx = result == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : NotFound;
    sqlite3_reset(statement);
    return idx;
}

qint64 DbTable::locate(QStringView keyFields, const QVariantList &values)
{
    Key key;
    if (!isValid() || !makeKey(keyFields, values, key))
        return Failed;
    return locateKey(key);
}

bool DbTable::update(qint64 idx, const DbRow &row)
{
    return update(idx, row, 0);
}

bool DbTable::update(qint64 idx, const DbRow &row, DbColumnMask leftOut)
{
    if (!checkRow(row))
        return false;
    const DbColumnMask mask = row.setMask() & m_connection->m_tables.at(m_table).presentColumns & ~leftOut;
    // Nothing is left to set, which counts as success without touching the database, even if no
    // row has this IDX.
    if (mask == 0)
        return true;
    sqlite3_stmt *statement = m_connection->prepared({Update, m_table, mask}, [&] {
        QStringList assignments;
        for (int i = 0; i < def().columns.size(); ++i) {
            if ((mask >> i) & 1u)
                assignments.append(quoteIdentifier(def().columns.at(i).name) + u" = ?");
        }
        return QStringLiteral("UPDATE %1 SET %2 WHERE IDX = ?")
            .arg(m_connection->qualified(m_table), assignments.join(u", "));
    });
    if (!statement)
        return false;
    m_connection->reserveText(m_connection->m_tables.at(m_table).textRoom);
    if (!bindColumns(statement, row, mask) ||
        sqlite3_bind_int64(statement, columnCount(mask) + 1, idx) != SQLITE_OK)
        return false;
    m_connection->beginWrite();
    return m_connection->step(statement,
                              [this]() -> QString { return QStringLiteral("Update of ") + name(); });
}

qint64 DbTable::write(QStringView keyFields, const QVariantList &keyValues, const DbRow &row)
{
    return write(keyFields, keyValues, row, 0); // no IDX known: the row is found by its key
}

// Updates the row that matches the key, or inserts one. The known IDX is only a hint: if that row
// is gone or no longer matches the key, the write falls back to the lookup.
qint64 DbTable::write(QStringView keyFields, const QVariantList &keyValues, const DbRow &row, qint64 knownIdx)
{
    Key key;
    if (!isValid() || !makeKey(keyFields, keyValues, key))
        return Failed;
    if (!checkRow(row))
        return Failed;
    if (knownIdx > 0) {
        // The write begins before the stored values are read for comparison, so the UPDATE acts on
        // the same state that was compared.
        m_connection->beginWrite();
        const int updated = updateWithKey(knownIdx, key, row);
        if (updated < 0)
            return Failed;
        if (updated > 0)
            return knownIdx;
    }
    return writeKey(key, row);
}

// Returns 1 when the row was updated, 0 when the caller must look the key up, and -1 on an error.
int DbTable::updateWithKey(qint64 idx, const Key &key, const DbRow &row)
{
    const DbColumnMask present = m_connection->m_tables.at(m_table).presentColumns;
    DbColumnMask mask = row.setMask() & present;
    // Without a column to set there is no UPDATE that could test the key, so the lookup has to
    // decide.
    if (mask == 0)
        return 0;
    const DbColumnMask unchanged = unchangedKeyColumns(key, row);
    // At least one column must stay, since SET can't be empty and the UPDATE is also the test of
    // IDX and key. If the row sets columns 2 and 5 and 2 is an unchanged key column, only 5
    // remains; if it sets only 2, 2 is written again.
    if ((mask & ~unchanged) != 0)
        mask &= ~unchanged;
    // The comparison goes by IDX alone. That does no harm if the row belongs to another key,
    // because the WHERE clause then matches nothing.
    if (const DbColumnMask repeated = repeatedIndexedValues(idx, row, mask); (mask & ~repeated) != 0)
        mask &= ~repeated;
    sqlite3_stmt *statement = m_connection->prepared({UpdateWithKey, m_table, mask, key.mask}, [&] {
        QStringList assignments;
        QStringList conditions{QStringLiteral("IDX = ?")};
        for (int i = 0; i < def().columns.size(); ++i) {
            const QString column = quoteIdentifier(def().columns.at(i).name);
            if ((mask >> i) & 1u)
                assignments.append(column + u" = ?");
            if ((key.mask >> i) & 1u)
                conditions.append(((present >> i) & 1u) ? column + u" IS ?" : QStringLiteral("NULL IS ?"));
        }
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(m_connection->qualified(m_table), assignments.join(u", "), conditions.join(u" AND "));
    });
    if (!statement)
        return -1;
    m_connection->reserveText(2 * m_connection->m_tables.at(m_table).textRoom); // the row and its key
    if (!bindColumns(statement, row, mask))
        return -1;
    // Parameters run through the assigned columns, then the IDX, then the key values. Two assigned
    // columns and two key columns give 1 and 2, then 3, then 4 and 5.
    int position = columnCount(mask);
    if (sqlite3_bind_int64(statement, ++position, idx) != SQLITE_OK)
        return -1;
    for (const QVariant &value : key.values) {
        if (!m_connection->bind(statement, ++position, value))
            return -1;
    }
    if (!m_connection->step(statement, [this]() -> QString { return QStringLiteral("Update of ") + name(); }))
        return -1;
    // SQLite counts rows matched by the WHERE clause, even when the new values equal the old ones.
    // Zero therefore means that the IDX is gone or its key differs.
    return sqlite3_changes(m_connection->m_handle) > 0 ? 1 : 0;
}

qint64 DbTable::writeKey(const Key &key, const DbRow &row)
{
    // The pass transaction begins before the locate, so the row found is still the row edited.
    m_connection->beginWrite();
    const qint64 idx = locateKey(key);
    if (idx == Failed)
        return Failed;
    // If the row holds nothing beyond unchanged key values, the update has an empty mask and
    // succeeds without a statement.
    if (idx != NotFound)
        return update(idx, row, unchangedKeyColumns(key, row)) ? idx : Failed;
    // A new row also needs its key columns, or a later lookup would miss it. Those the row doesn't
    // set are taken from the key; a value the row sets itself wins.
    DbRow complete = row;
    int position = 0;
    for (int i = 0; i < def().columns.size(); ++i) {
        if ((key.mask >> i) & 1u) {
            if (!row.isSet(i))
                complete.setStored(i, key.values.at(position));
            ++position;
        }
    }
    return insert(complete);
}

// Gives an empty row both when the IDX doesn't exist and when the query fails.
DbRow DbTable::read(qint64 idx)
{
    if (!isValid())
        return {};
    const DbColumnMask present = m_connection->m_tables.at(m_table).presentColumns;
    QSqlQuery *query = m_connection->cached({Read, m_table, present}, [&] {
        QStringList columns;
        for (int i = 0; i < def().columns.size(); ++i) {
            if ((present >> i) & 1u)
                columns.append(quoteIdentifier(def().columns.at(i).name));
        }
        return QStringLiteral("SELECT %1 FROM %2 WHERE IDX = ?")
            .arg(columns.join(u", "), m_connection->qualified(m_table));
    });
    if (!query)
        return {};
    // QSqlQuery counts parameters from 0, unlike the sqlite3 bind calls above, which count from 1.
    query->bindValue(0, idx);
    if (!m_connection->run(*query, QStringLiteral("Read from ") + name()) || !query->next()) {
        query->finish();
        return {};
    }
    DbRow row(&def());
    int position = 0;
    for (int i = 0; i < def().columns.size(); ++i) {
        if (!((present >> i) & 1u))
            continue;
        // The position moves on for each column selected, before the null test, so a NULL doesn't
        // shift the columns after it. NULL columns, like those absent from the file, stay unset in
        // the row.
        const QVariant value = query->value(position++);
        if (!value.isNull())
            row.setStored(i, value);
    }
    query->finish();
    return row;
}

bool DbTable::remove(qint64 idx)
{
    if (!isValid())
        return false;
    QSqlQuery *query = m_connection->cached({Remove, m_table, 0}, [&] {
        return QStringLiteral("DELETE FROM %1 WHERE IDX = ?").arg(m_connection->qualified(m_table));
    });
    if (!query)
        return false;
    query->bindValue(0, idx);
    m_connection->beginWrite();
    return m_connection->run(*query, QStringLiteral("Delete from ") + name());
}

bool DbTable::empty()
{
    if (!isValid())
        return false;
    QSqlQuery *query = m_connection->cached({Empty, m_table, 0}, [&] {
        // Without a WHERE clause this deletes the rows but keeps the table and its indexes.
        return QStringLiteral("DELETE FROM %1").arg(m_connection->qualified(m_table));
    });
    if (!query)
        return false;
    m_connection->beginWrite();
    return m_connection->run(*query, QStringLiteral("Emptying ") + name());
}

qint64 DbTable::count()
{
    if (!isValid())
        return Failed;
    QSqlQuery *query = m_connection->cached({Count, m_table, 0}, [&] {
        return QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_connection->qualified(m_table));
    });
    if (!query || !m_connection->run(*query, QStringLiteral("Count of ") + name()))
        return Failed;
    // The number is taken before finish(), which releases the result set.
    const qint64 rows = query->next() ? query->value(0).toLongLong() : Failed;
    query->finish();
    return rows;
}

DbCursor DbTable::cursor() const
{
    return DbCursor(m_connection, m_table);
}
