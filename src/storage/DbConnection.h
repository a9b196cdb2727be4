#pragma once

#include "storage/DbSchema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringEncoder>
#include <deque>
#include <functional>
#include <vector>

class DbTable;
struct sqlite3;
struct sqlite3_stmt;

// What one connection opens: the session file as "main", the weather file attached as "weather", and,
// while the in-memory option is on, the process's shared in-memory database attached as "mem".
struct DbFiles
{
    QString sessionFile;
    QString weatherFile;
    QString memoryUri;
    bool sessionTablesInMemory = false;
    bool weatherInMemory = false;
};

// One SQLite connection with its cached prepared statements and the transaction of the input pass.
// A connection belongs to the thread that opened it: a thread that writes opens its own on the same files.
class DbConnection
{
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Opens the files with the tables of `catalogue` (the session tables unless told otherwise); the
    // catalogue must outlive the connection.
    bool open(const DbFiles &files, const QList<DbTableDef> &catalogue = sessionSchema());
    void close(); // commits a pending pass first
    bool isOpen() const { return m_db.isOpen(); }
    const DbFiles &files() const { return m_files; }

    // A table of the catalogue (or a scratch table of this connection) by name, without regard to case;
    // an invalid handle when the name is unknown.
    DbTable table(QStringView name);
    bool tableExists(QStringView name) const; // present in its database, not only in the catalogue
    bool fieldExists(QStringView table, QStringView field) const;
    // A catalogue table's name as SQL of this connection reaches it ("main"."Session"); empty when unknown.
    QString qualifiedName(QStringView table) const;

    // Creates the table with its indexes where its group lives; recreate drops an existing one first.
    bool createTable(QStringView name, bool recreate = false);
    // Adds to the table in its file the indexes of the catalogue it lacks (a file written before an index
    // was added to the catalogue); an index on a column the file's table lacks is left out. False, with the
    // reason in lastError(), when one could not be made; the table is usable either way.
    bool createMissingIndexes(QStringView name);
    // A window's own working table, defined in code, kept in this connection's private temporary schema.
    bool createScratchTable(const DbTableDef &def);

    // One transaction per input pass: the first write after beginPass() begins it, endPass() commits it.
    // Writes outside a pass commit one by one. Passes nest; the outermost end commits.
    void beginPass();
    bool endPass();
    // Commits the pass transaction now: before a restore, a snapshot load, reopening, clearing or closing.
    bool commit();
    bool inTransaction() const { return m_inTransaction; }

    // A group of writes inside the pass that lands all or not at all: begin starts the pass transaction
    // when needed and sets a savepoint; release keeps the group's writes, rollBack undoes them and leaves
    // the rest of the pass in place. DbSavepoint is the scoped form.
    bool beginSavepoint();
    bool releaseSavepoint();
    void rollBackSavepoint();

    QString lastError() const { return m_lastError; }
    QSqlDatabase database() const { return m_db; }

    // A query of the caller's own over one table (a join, say), prepared once per opening of the table:
    // sql gets the table's qualified name and binds every value. kind tells the caller's statements apart
    // (any number from CallerStatement up). Null for an unknown table or SQL that does not prepare.
    static constexpr int CallerStatement = 1000;
    QSqlQuery *statement(int kind, QStringView table, const std::function<QString(const QString &)> &sql);
    // Runs such a statement with its values bound in order; false with the reason when it cannot (a null
    // statement: the table is missing).
    static bool run(QSqlQuery *query, const QVariantList &values, QString *error);

private:
    friend class DbTable;
    friend class DbCursor;
    friend class DbReader;
    friend class ReadOnlyQuery;
    friend QString FindOrCreateSortIndex(const QString &, const QString &, DbTable &);
    friend bool CopyDatabase(const QString &, DbConnection &);

    // What a read of a table the database does not have fails with.
    static QString noSuchTable() { return QStringLiteral("The session database has no such table"); }

    struct TableState
    {
        const DbTableDef *def = nullptr;
        QString schema;
        bool exists = false;
        DbColumnMask presentColumns = 0; // columns the table in the file has (an older file may lack some)
        qsizetype textRoom = 0;          // UTF-16 units of a row whose String columns are all full
        DbColumnMask indexedColumns = 0; // columns an index of the definition is made of, but IDX
        QList<DbIndex> sortIndexes;      // made by FindOrCreateSortIndex

        // The table in the file has that column of its definition.
        bool hasColumn(int column) const { return column >= 0 && ((presentColumns >> column) & 1u); }
    };

    struct StatementKey
    {
        int kind = 0;
        int table = 0;
        DbColumnMask mask = 0;
        DbColumnMask keyMask = 0; // statements that also match key columns
        friend bool operator==(const StatementKey &, const StatementKey &) = default;
        friend size_t qHash(const StatementKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.kind, key.table, quint64(key.mask), quint64(key.mask >> 64),
                              quint64(key.keyMask), quint64(key.keyMask >> 64));
        }
    };

    int tableId(QStringView name) const;
    QString schemaFor(DbTableGroup group) const;
    QString qualified(int table) const;
    void refreshTable(int table);
    QStringList createStatements(int table, const QString &schema) const;
    QString indexStatement(int table, const DbIndex &index, const QString &schema) const;
    bool execSql(const QString &sql, const QVariantList &values = {});
    QSqlQuery *cached(const StatementKey &key, const std::function<QString()> &sql);
    bool run(QSqlQuery &query, const QString &what);
    // The row writes and the key lookup bind straight into SQLite statements of the same connection: no
    // per-row conversion through the SQL module. Each statement is prepared once per key.
    template <class Sql> sqlite3_stmt *prepared(const StatementKey &key, Sql sql)
    {
        const auto it = m_prepared.constFind(key);
        return it != m_prepared.cend() ? it.value() : prepare(key, sql());
    }
    sqlite3_stmt *prepare(const StatementKey &key, const QString &sql);
    bool bind(sqlite3_stmt *statement, int position, const QVariant &value);
    // Texts are bound as UTF-8, the session files' own encoding, so SQLite stores them as they come. Their
    // bytes must live until the statement has run: before binding a statement's values, reserveText() makes
    // room for texts of that many UTF-16 units in all (a row's texts fit its table's textRoom, as a row keeps
    // no more of a text than its column holds); a text that finds no room is bound as UTF-16.
    void reserveText(qsizetype utf16Units);
    int bindText(sqlite3_stmt *statement, int position, QStringView text);
    // Runs a write to its end; false, with the error under `what` (built only then), when it failed.
    template <class What> bool step(sqlite3_stmt *statement, What what)
    {
        return stepDone(statement) || stepFailed(statement, what());
    }
    bool stepDone(sqlite3_stmt *statement);
    bool stepFailed(sqlite3_stmt *statement, const QString &what);
    qint64 lastInsertRowId() const;
    void finalizePrepared(int table = -1); // every table's statements when -1
    void beginWrite();
    bool runPassStatement(int kind, const QString &sql); // BEGIN or COMMIT, prepared once
    void setError(const QString &error);

    QString m_name;
    const QList<DbTableDef> *m_catalogue = &sessionSchema();
    QSqlDatabase m_db;
    DbFiles m_files;
    QList<TableState> m_tables;
    std::deque<DbTableDef> m_scratchDefs;
    QHash<StatementKey, QSqlQuery> m_statements;
    sqlite3 *m_handle = nullptr;
    QHash<StatementKey, sqlite3_stmt *> m_prepared;
    std::vector<char> m_textSpace;
    qsizetype m_textUsed = 0;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    int m_passDepth = 0;
    int m_savepointDepth = 0;
    bool m_inTransaction = false;
    QString m_lastError;
};

// Starts a pass on construction and commits it on destruction.
class DbPass
{
public:
    explicit DbPass(DbConnection &connection)
        : m_connection(connection)
    {
        m_connection.beginPass();
    }
    ~DbPass() { m_connection.endPass(); }
    DbPass(const DbPass &) = delete;
    DbPass &operator=(const DbPass &) = delete;

private:
    DbConnection &m_connection;
};

// A savepoint inside a pass: the writes made while it lives are undone unless release() was called.
class DbSavepoint
{
public:
    explicit DbSavepoint(DbConnection &connection)
        : m_connection(connection)
    {
        m_connection.beginPass();
        m_active = m_connection.beginSavepoint();
    }
    ~DbSavepoint()
    {
        if (m_active)
            m_connection.rollBackSavepoint();
        m_connection.endPass();
    }
    DbSavepoint(const DbSavepoint &) = delete;
    DbSavepoint &operator=(const DbSavepoint &) = delete;

    bool isActive() const { return m_active; }
    bool release()
    {
        const bool released = m_active && m_connection.releaseSavepoint();
        m_active = false;
        return released;
    }

private:
    DbConnection &m_connection;
    bool m_active = false;
};
