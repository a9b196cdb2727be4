/*
 * Opens one SQLite connection over the main file and the optional weather and mem databases, and
 * maps each catalogue table to the schema that holds it. open() attaches the databases, then
 * builds one TableState per definition; its position in m_tables is the table id used by handles
 * and statement keys. refreshTable() records which columns the file really has. Prepared
 * statements are kept in two caches, m_statements for Qt queries and m_prepared for native ones,
 * and both must be emptied before the connection closes.
 */
#include "storage/DbConnection.h"

#include "platform/TextLog.h"
#include "storage/DbTable.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace {

// Qt keeps connections in a process-wide registry by name, so each object needs its own. The
// counter is atomic because connections may be constructed on several threads; relaxed order is
// enough, as only uniqueness matters.
QAtomicInt connectionCounter;

// Writers of other connections wait this long for the write lock before a statement fails.
constexpr int BusyTimeoutMs = 5000;

} // namespace

// The first object is named tt_db_0, the next tt_db_1. An object keeps its name when it is
// reopened.
DbConnection::DbConnection()
    : m_name(QStringLiteral("tt_db_%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

DbConnection::~DbConnection()
{
    close();
}

// On failure the connection is left closed with the reason in lastError(). Only a pointer to the
// catalogue and to each definition is kept.
bool DbConnection::open(const DbFiles &files, const QList<DbTableDef> &catalogue)
{
    close();
    m_files = files;
    m_catalogue = &catalogue;
    m_lastError.clear();
    {
        // The local handle lives in its own scope so that m_db is the only copy left;
        // removeDatabase() in close() expects no other handle to be in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(files.sessionFile);
        // The URI option also applies to ATTACH, which lets memoryUri be given as a file: URI
        // further down.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(BusyTimeoutMs));
        m_db = db;
    }
    if (!m_db.open()) {
        setError(QStringLiteral("Cannot open %1: %2").arg(files.sessionFile, m_db.lastError().text()));
        close();
        return false;
    }
    // The driver hands out its native handle in a QVariant. The type name is checked before the
    // cast, since constData() points to the sqlite3 pointer and not to the connection itself.
    const QVariant handle = m_db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    if (!m_handle) {
        setError(QStringLiteral("Cannot open %1: no SQLite connection").arg(files.sessionFile));
        close();
        return false;
    }
    // WAL keeps readers and the writer apart and survives a kill at any moment; NORMAL syncs at checkpoints.
    // The log tables' indexes take new rows all over their pages: a page cache that holds them spares a read
    // per row once the race has grown past the default cache, and a longer write-ahead log before each
    // checkpoint writes a page changed by many passes to the file once instead of once per checkpoint.
    bool ok = execSql(QStringLiteral("PRAGMA main.journal_mode=WAL")) &&
              execSql(QStringLiteral("PRAGMA main.synchronous=NORMAL")) &&
              execSql(QStringLiteral("PRAGMA main.cache_size=-65536")) &&
              execSql(QStringLiteral("PRAGMA wal_autocheckpoint=8000"));
    // Journal mode and synchronous are set per attached database, so the settings made for main do
    // not carry over to weather.
    if (ok && !files.weatherFile.isEmpty()) {
        ok = execSql(QStringLiteral("ATTACH DATABASE ? AS weather"), {files.weatherFile}) &&
             execSql(QStringLiteral("PRAGMA weather.journal_mode=WAL")) &&
             execSql(QStringLiteral("PRAGMA weather.synchronous=NORMAL"));
    }
    if (ok && !files.memoryUri.isEmpty())
        ok = execSql(QStringLiteral("ATTACH DATABASE ? AS mem"), {files.memoryUri});
    if (!ok) {
        // close() runs commit() on the still open database, so the setup error is saved around it.
        // It is put back by assignment, as setError() would log it a second time.
        const QString error = m_lastError;
        close();
        m_lastError = error;
        return false;
    }
    m_tables.clear();
    m_scratchDefs.clear();
    for (const DbTableDef &def : catalogue) {
        // The state is appended before the refresh because refreshTable() looks it up by id.
        m_tables.append(TableState{&def, schemaFor(def.group), false, 0, 0, {}});
        refreshTable(m_tables.size() - 1);
    }
    return true;
}

// Does no harm on a closed connection, so open() and the destructor call it unconditionally.
// m_files and m_lastError keep their values.
void DbConnection::close()
{
    // A pass that reopens the database commits here and goes on in the new file.
    if (m_db.isOpen())
        commit();
    m_statements.clear();
    // Statements left open would keep SQLite from closing the connection.
    finalizePrepared();
    m_handle = nullptr;
    m_tables.clear();
    m_scratchDefs.clear();
    if (m_db.isValid()) {
        m_db.close();
        // m_db is replaced by an empty handle before the name is removed, because Qt warns about a
        // connection still in use while a handle refers to it.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

// Only the catalogue is consulted: a known table gets a valid handle even when its database does
// not contain it yet.
DbTable DbConnection::table(QStringView name)
{
    const int id = tableId(name);
    return id < 0 ? DbTable() : DbTable(this, id);
}

bool DbConnection::tableExists(QStringView name) const
{
    const int id = tableId(name);
    return id >= 0 && m_tables.at(id).exists;
}

bool DbConnection::fieldExists(QStringView table, QStringView field) const
{
    const int id = tableId(table);
    if (id < 0)
        return false;
    const TableState &state = m_tables.at(id);
    // An unknown field gives column -1, which hasColumn() answers with false.
    return state.hasColumn(state.def->columnIndex(field));
}

QString DbConnection::qualifiedName(QStringView table) const
{
    const int id = tableId(table);
    return id < 0 ? QString() : qualified(id);
}

// Returns the position in m_tables, or -1. Ids hold only while that list stands, which is why
// close() drops the cached statements along with it.
int DbConnection::tableId(QStringView name) const
{
    for (int i = 0; i < m_tables.size(); ++i) {
        if (QStringView(m_tables.at(i).def->name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The answer must name a schema that open() attached: a "mem" result needs a non-empty memoryUri.
// Without a weather file, weather tables fall back to main; weatherInMemory takes precedence over
// a file.
QString DbConnection::schemaFor(DbTableGroup group) const
{
    switch (group) {
    case DbTableGroup::Session:
        return m_files.sessionTablesInMemory ? QStringLiteral("mem") : QStringLiteral("main");
    case DbTableGroup::Persistent:
        return QStringLiteral("main");
    case DbTableGroup::Weather:
        if (m_files.weatherInMemory)
            return QStringLiteral("mem");
        return m_files.weatherFile.isEmpty() ? QStringLiteral("main") : QStringLiteral("weather");
    case DbTableGroup::Scratch:
        return QStringLiteral("temp");
    }
    return QStringLiteral("main");
}

QString DbConnection::qualified(int table) const
{
    const TableState &state = m_tables.at(table);
    return state.schema + u'.' + quoteIdentifier(state.def->name);
}

// Rebuilds what is known about a table from its database, and has to run after the table's shape
// changes. indexedColumns comes from the definition alone, so it is filled even for a missing
// table.
void DbConnection::refreshTable(int table)
{
    TableState &state = m_tables[table];
    state.exists = false;
    state.presentColumns = 0;
    state.textRoom = 0;
    state.indexedColumns = 0;
    for (const DbIndex &index : state.def->indexes) {
        if (DbTableDef::isRowidOrder(index))
            continue;
        for (const DbIndexField &field : index.fields) {
            // Each column is one bit, so indexes on columns 0 and 3 together give binary 1001. A
            // column shared by several indexes sets its bit once.
            if (const int column = state.def->columnIndex(field.column); column >= 0)
                state.indexedColumns |= columnBit(column);
        }
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
    query.addBindValue(state.def->name);
    query.addBindValue(state.schema);
    if (!query.exec())
        return;
    while (query.next()) {
        state.exists = true;
        // Columns the definition does not know still prove that the table exists, but get no bit.
        const int column = state.def->columnIndex(query.value(0).toString());
        if (column < 0)
            continue;
        state.presentColumns |= columnBit(column);
        // String columns of sizes 32 and 64 add up to a textRoom of 96; String columns missing
        // from the file add nothing.
        if (state.def->columns.at(column).type == DbColumnType::String)
            state.textRoom += state.def->columns.at(column).size;
    }
    // Statements prepared against the old shape of the table must not be reused.
    m_statements.removeIf([table](const auto &it) { return it.key().table == table; });
    finalizePrepared(table);
}

// Prepares anew on each call, which suits setup and maintenance SQL; repeated queries go through
// cached(). Values fill the placeholders in order.
bool DbConnection::execSql(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    if (!query.prepare(sql)) {
        setError(sql + QStringLiteral(": ") + query.lastError().text());
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    return run(query, sql);
}

// sql() is called only when the key is new. The pointer leads into a QHash, which may move its
// entries when it grows, so use it before another statement is cached or the table is refreshed.
QSqlQuery *DbConnection::cached(const StatementKey &key, const std::function<QString()> &sql)
{
    auto it = m_statements.find(key);
    if (it != m_statements.end())
        return &it.value();
    QSqlQuery query(m_db);
    // Kept statements are read once forward: one that may go back keeps a copy of every row it has read.
    query.setForwardOnly(true);
    const QString text = sql();
    if (!query.prepare(text)) {
        setError(text + QStringLiteral(": ") + query.lastError().text());
        // A failed statement is not stored, so the next call with this key prepares it again.
        return nullptr;
    }
    return &m_statements.insert(key, query).value();
}

// Being static, it has no connection to report to: the reason goes to *error when given, and
// neither lastError() nor the log is touched.
bool DbConnection::run(QSqlQuery *query, const QVariantList &values, QString *error)
{
    if (!query) {
        if (error)
            *error = noSuchTable();
        return false;
    }
    // Binding by position replaces the values left from the previous run of a reused query.
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values[i]);
    if (query->exec())
        return true;
    if (error)
        *error = query->lastError().text();
    return false;
}

QSqlQuery *DbConnection::statement(int kind, QStringView table,
                                   const std::function<QString(const QString &)> &sql)
{
    const int id = tableId(table);
    // Kinds below CallerStatement are refused so that a caller's key cannot match one of the
    // class's own in the shared cache.
    if (id < 0 || kind < CallerStatement)
        return nullptr;
    // A kind must stand for one SQL text per table: on a hit the sql callback is ignored, so a
    // second text under kind 1000 for the same table would return the first query.
    return cached({kind, id, 0}, [&] { return sql(qualified(id)); });
}

bool DbConnection::run(QSqlQuery &query, const QString &what)
{
    if (query.exec())
        return true;
    setError(what + QStringLiteral(": ") + query.lastError().text());
    return false;
}

// Each call also writes a log entry, so errors are logged even where the caller ignores the
// result.
void DbConnection::setError(const QString &error)
{
    m_lastError = error;
    LogFile().writeError(QStringLiteral("database"), error);
}
