#include "storage/DbConnection.h"

#include "platform/TextLog.h"
#include "storage/DbTable.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace {

QAtomicInt connectionCounter;

// Writers of other connections wait this long for the write lock before a statement fails.
constexpr int BusyTimeoutMs = 5000;

} // namespace

DbConnection::DbConnection()
    : m_name(QStringLiteral("tt_db_%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

DbConnection::~DbConnection()
{
    close();
}

bool DbConnection::open(const DbFiles &files, const QList<DbTableDef> &catalogue)
{
    close();
    m_files = files;
    m_catalogue = &catalogue;
    m_lastError.clear();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(files.sessionFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(BusyTimeoutMs));
        m_db = db;
    }
    if (!m_db.open()) {
        setError(QStringLiteral("Cannot open %1: %2").arg(files.sessionFile, m_db.lastError().text()));
        close();
        return false;
    }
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
    if (ok && !files.weatherFile.isEmpty()) {
        ok = execSql(QStringLiteral("ATTACH DATABASE ? AS weather"), {files.weatherFile}) &&
             execSql(QStringLiteral("PRAGMA weather.journal_mode=WAL")) &&
             execSql(QStringLiteral("PRAGMA weather.synchronous=NORMAL"));
    }
    if (ok && !files.memoryUri.isEmpty())
        ok = execSql(QStringLiteral("ATTACH DATABASE ? AS mem"), {files.memoryUri});
    if (!ok) {
        const QString error = m_lastError;
        close();
        m_lastError = error;
        return false;
    }
    m_tables.clear();
    m_scratchDefs.clear();
    for (const DbTableDef &def : catalogue) {
        m_tables.append(TableState{&def, schemaFor(def.group), false, 0, 0, {}});
        refreshTable(m_tables.size() - 1);
    }
    return true;
}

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
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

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
    const int column = m_tables.at(id).def->columnIndex(field);
    return column >= 0 && ((m_tables.at(id).presentColumns >> column) & 1u);
}

QString DbConnection::qualifiedName(QStringView table) const
{
    const int id = tableId(table);
    return id < 0 ? QString() : qualified(id);
}

int DbConnection::tableId(QStringView name) const
{
    for (int i = 0; i < m_tables.size(); ++i) {
        if (QStringView(m_tables.at(i).def->name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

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

void DbConnection::refreshTable(int table)
{
    TableState &state = m_tables[table];
    state.exists = false;
    state.presentColumns = 0;
    state.textRoom = 0;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
    query.addBindValue(state.def->name);
    query.addBindValue(state.schema);
    if (!query.exec())
        return;
    while (query.next()) {
        state.exists = true;
        const int column = state.def->columnIndex(query.value(0).toString());
        if (column < 0)
            continue;
        state.presentColumns |= columnBit(column);
        if (state.def->columns.at(column).type == DbColumnType::String)
            state.textRoom += state.def->columns.at(column).size;
    }
    // Statements prepared against the old shape of the table must not be reused.
    m_statements.removeIf([table](const auto &it) { return it.key().table == table; });
    finalizePrepared(table);
}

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
                const int column = state.def->columnIndex(field.column);
                return column >= 0 && ((state.presentColumns >> column) & 1u);
            });
        if (!columnsPresent)
            continue;
        present.bindValue(0, state.def->sqlIndexName(index));
        const bool found = present.exec() && present.next();
        present.finish();
        if (found)
            continue;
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
    m_scratchDefs.push_back(def);
    m_scratchDefs.back().group = DbTableGroup::Scratch;
    m_tables.append(TableState{&m_scratchDefs.back(), schemaFor(DbTableGroup::Scratch), false, 0, 0, {}});
    return createTable(def.name);
}

void DbConnection::beginPass()
{
    ++m_passDepth;
}

bool DbConnection::endPass()
{
    if (m_passDepth == 0)
        return true;
    return --m_passDepth > 0 || commit();
}

bool DbConnection::commit()
{
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    m_savepointDepth = 0; // the end of the transaction ends its savepoints
    if (execSql(QStringLiteral("COMMIT")))
        return true;
    // A failed commit keeps the transaction open in SQLite: roll it back so later writes are not held
    // hostage.
    const QString error = m_lastError;
    execSql(QStringLiteral("ROLLBACK"));
    setError(QStringLiteral("The rows of this pass were not saved: ") + error);
    return false;
}

bool DbConnection::beginSavepoint()
{
    beginWrite();
    if (!m_inTransaction)
        return false;
    if (!execSql(QStringLiteral("SAVEPOINT sp%1").arg(m_savepointDepth)))
        return false;
    ++m_savepointDepth;
    return true;
}

bool DbConnection::releaseSavepoint()
{
    if (m_savepointDepth == 0)
        return false;
    --m_savepointDepth;
    return execSql(QStringLiteral("RELEASE sp%1").arg(m_savepointDepth));
}

void DbConnection::rollBackSavepoint()
{
    if (m_savepointDepth == 0)
        return;
    --m_savepointDepth;
    const QString name = QStringLiteral("sp%1").arg(m_savepointDepth);
    execSql(QStringLiteral("ROLLBACK TO ") + name);
    execSql(QStringLiteral("RELEASE ") + name);
}

void DbConnection::beginWrite()
{
    if (m_passDepth > 0 && !m_inTransaction && m_db.isOpen())
        m_inTransaction = execSql(QStringLiteral("BEGIN IMMEDIATE"));
}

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
        return nullptr;
    }
    return &m_statements.insert(key, query).value();
}

bool DbConnection::run(QSqlQuery *query, const QVariantList &values, QString *error)
{
    if (!query) {
        if (error)
            *error = noSuchTable();
        return false;
    }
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
    if (id < 0 || kind < CallerStatement)
        return nullptr;
    return cached({kind, id, 0}, [&] { return sql(qualified(id)); });
}

sqlite3_stmt *DbConnection::prepare(const StatementKey &key, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (!m_handle) {
        setError(sql + QStringLiteral(": the database is not open"));
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        setError(sql + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_handle)));
        sqlite3_finalize(statement);
        return nullptr;
    }
    m_prepared.insert(key, statement);
    return statement;
}

bool DbConnection::bind(sqlite3_stmt *statement, int position, const QVariant &value)
{
    int result = SQLITE_OK;
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        result = sqlite3_bind_null(statement, position);
        break;
    case QMetaType::LongLong: // what a row holds for an integer column
        result = sqlite3_bind_int64(statement, position, *static_cast<const qlonglong *>(value.constData()));
        break;
    case QMetaType::Double:
        result = sqlite3_bind_double(statement, position, *static_cast<const double *>(value.constData()));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        result = sqlite3_bind_int64(statement, position, value.toLongLong());
        break;
    case QMetaType::Float:
        result = sqlite3_bind_double(statement, position, value.toDouble());
        break;
    case QMetaType::QString:
        result = bindText(statement, position, *static_cast<const QString *>(value.constData()));
        break;
    default: {
        if (value.isNull()) {
            result = sqlite3_bind_null(statement, position);
            break;
        }
        const QByteArray text = value.toString().toUtf8();
        result = sqlite3_bind_text(statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (result == SQLITE_OK)
        return true;
    setError(QStringLiteral("Binding a value: ") + QString::fromUtf8(sqlite3_errmsg(m_handle)));
    return false;
}

void DbConnection::reserveText(qsizetype utf16Units)
{
    // A UTF-16 unit takes at most three bytes in UTF-8 (a surrogate pair, two units, takes four).
    m_textUsed = 0;
    const size_t bytes = size_t(utf16Units) * 3;
    if (m_textSpace.size() < bytes)
        m_textSpace.resize(bytes);
}

int DbConnection::bindText(sqlite3_stmt *statement, int position, QStringView text)
{
    if (text.isEmpty()) // an empty text, never NULL
        return sqlite3_bind_text(statement, position, "", 0, SQLITE_STATIC);
    const qsizetype room = qsizetype(m_textSpace.size()) - m_textUsed;
    if (text.size() <= room / 3 && text.size() <= std::numeric_limits<int>::max() / 3) {
        char *const start = m_textSpace.data() + m_textUsed;
        char *out = start;
        // Nearly every text of the feed is ASCII: copied unit by unit. The rest goes through Qt's encoder,
        // which writes what SQLite would, save for lone surrogates: a text with any surrogate keeps to UTF-16
        // and SQLite's own conversion.
        const char16_t *in = text.utf16();
        const char16_t *const end = in + text.size();
        while (in != end && *in < 0x80)
            *out++ = char(*in++);
        const QStringView rest(in, end);
        if (std::none_of(rest.begin(), rest.end(), [](QChar c) { return c.isSurrogate(); })) {
            if (!rest.isEmpty())
                out = m_utf8.appendToBuffer(out, rest);
            m_textUsed += out - start;
            return sqlite3_bind_text(statement, position, start, int(out - start), SQLITE_STATIC);
        }
    }
    // The caller keeps the text alive until the statement has run.
    return sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
}

bool DbConnection::stepDone(sqlite3_stmt *statement)
{
    const int result = sqlite3_step(statement);
    if (result != SQLITE_DONE && result != SQLITE_ROW)
        return false;
    sqlite3_reset(statement);
    return true;
}

bool DbConnection::stepFailed(sqlite3_stmt *statement, const QString &what)
{
    // sqlite3_reset repeats the error of the failed step.
    sqlite3_reset(statement);
    setError(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_handle)));
    return false;
}

qint64 DbConnection::lastInsertRowId() const
{
    return m_handle ? sqlite3_last_insert_rowid(m_handle) : 0;
}

void DbConnection::finalizePrepared(int table)
{
    for (auto it = m_prepared.begin(); it != m_prepared.end();) {
        if (table >= 0 && it.key().table != table) {
            ++it;
            continue;
        }
        sqlite3_finalize(it.value());
        it = m_prepared.erase(it);
    }
}

bool DbConnection::run(QSqlQuery &query, const QString &what)
{
    if (query.exec())
        return true;
    setError(what + QStringLiteral(": ") + query.lastError().text());
    return false;
}

void DbConnection::setError(const QString &error)
{
    m_lastError = error;
    LogFile().writeError(QStringLiteral("database"), error);
}
