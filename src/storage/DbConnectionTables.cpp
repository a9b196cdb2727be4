/*
 * Creates the tables and indexes of the catalogue in a database file from SQL text built out of
 * their definitions. createStatements() lists a CREATE TABLE followed by its CREATE INDEX
 * statements, createTable() runs them and then refreshes the table's state, and
 * createMissingIndexes() adds only what an existing table lacks. createScratchTable() registers a
 * new definition in m_tables and then goes through createTable() as well.
 */
#include "storage/DbConnection.h"

#include <QSqlQuery>
#include <algorithm>

bool DbConnection::createTable(QStringView name, bool recreate)
{
    const int id = tableId(name);
    if (id < 0) {
        setError(QStringLiteral("Unknown table %1").arg(name));
        return false;
    }
    beginWrite();
    bool ok = true;
    if (recreate)
        ok = execSql(QStringLiteral("DROP TABLE IF EXISTS ") + qualified(id));
    for (const QString &statement : createStatements(id, m_tables.at(id).schema)) {
        if (ok)
            ok = execSql(statement);
    }
    // Refreshed after a failure too: the drop may have gone through before a CREATE failed, and
    // the state must match the file.
    refreshTable(id);
    return ok;
}

bool DbConnection::createMissingIndexes(QStringView name)
{
    const int id = tableId(name);
    if (id < 0 || !m_tables.at(id).exists)
        return false;
    const TableState &state = m_tables.at(id);
    QSqlQuery present(m_db);
    present.prepare(
        QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'index' AND name = ?").arg(state.schema));
    bool ok = true;
    for (const DbIndex &index : state.def->indexes) {
        if (index.primary || DbTableDef::isRowidOrder(index))
            continue;
        const bool columnsPresent =
            std::all_of(index.fields.cbegin(), index.fields.cend(), [&](const auto &field) {
                return state.hasColumn(state.def->columnIndex(field.column));
            });
        // SQLite would refuse an index over a column the file's table lacks, so it is passed over
        // without counting as an error.
        if (!columnsPresent)
            continue;
        present.bindValue(0, state.def->sqlIndexName(index));
        const bool found = present.exec() && present.next();
        present.finish();
        if (found)
            continue;
        // Reached only when an index is missing, so a complete table starts no write. A failed
        // index clears ok, but the loop still tries the rest.
        beginWrite();
        ok = execSql(indexStatement(id, index, state.schema)) && ok;
    }
    return ok;
}

QStringList DbConnection::createStatements(int table, const QString &schema) const
{
    const DbTableDef &def = *m_tables.at(table).def;
    QStringList columns;
    for (const DbColumn &column : def.columns)
        columns.append(quoteIdentifier(column.name) + u' ' + column.sqlType());
    QStringList statements{QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (%3)")
                               .arg(schema, quoteIdentifier(def.name), columns.join(u", "))};
    for (const DbIndex &index : def.indexes) {
        if (!index.primary && !DbTableDef::isRowidOrder(index))
            statements.append(indexStatement(table, index, schema));
    }
    return statements;
}

QString DbConnection::indexStatement(int table, const DbIndex &index, const QString &schema) const
{
    const DbTableDef &def = *m_tables.at(table).def;
    QStringList fields;
    for (const DbIndexField &field : index.fields)
        fields.append(quoteIdentifier(field.column) + (field.descending ? u" DESC" : u""));
    // SQLite takes the schema on the index name; the table after ON must stand without one. Fields
    // Lap and Time descending give (Lap, Time DESC), each name quoted.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1.%2 ON %3 (%4)")
        .arg(schema, quoteIdentifier(def.sqlIndexName(index)), quoteIdentifier(def.name), fields.join(u", "));
}

bool DbConnection::createScratchTable(const DbTableDef &def)
{
    if (findTable(*m_catalogue, def.name) || tableId(def.name) >= 0) {
        setError(QStringLiteral("A table named %1 exists already").arg(def.name));
        return false;
    }
    // Row buffers keep one bit per column.
    if (def.columns.isEmpty() || def.columns.size() > MaxTableColumns ||
        def.columns.first().type != DbColumnType::AutoInc) {
        setError(QStringLiteral("%1 must start with IDX and have at most %2 columns")
                     .arg(def.name)
                     .arg(MaxTableColumns));
        return false;
    }
    // The state points at the stored definition, not the caller's, so that element must keep its
    // address while m_tables refers to it. createTable() finds the table by name, so the state is
    // appended first.
    m_scratchDefs.push_back(def);
    m_scratchDefs.back().group = DbTableGroup::Scratch;
    m_tables.append(TableState{&m_scratchDefs.back(), schemaFor(DbTableGroup::Scratch), false, 0, 0, {}});
    return createTable(def.name);
}
