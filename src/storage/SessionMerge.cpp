/*
 * Copies the rows of one SQLite session file into the open session database. MergeSessionFile
 * checks both ends first, then goes through the source's tables and hands each one the destination
 * also has to copyTable, all inside one savepoint that a failed table rolls back. SourceConnection
 * owns the read-only connection; the handles and queries made from it have to be gone before its
 * destructor runs. IsSessionDatabaseFile makes the same opening and table test without copying
 * anything.
 */
#include "storage/SessionMerge.h"

#include "storage/DbConnection.h"
#include "storage/DbSchema.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <algorithm>

namespace {

// Left out of both column lists in copyTable: a copied key could collide with a row already in the
// destination.
const QString KeyField = QStringLiteral("IDX");

// The source connection under a name of its own, removed when the merge ends however it ends.
class SourceConnection
{
public:
    explicit SourceConnection(const QString &file)
        : m_name(QStringLiteral("merge-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // Has to be set before open(). Read-only mode also keeps SQLite from creating an empty
        // file when the path does not exist.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // A failed open is not reported here; both users of the class find out through isOpen().
        db.open();
    }
    ~SourceConnection()
    {
        {
            // The handle lives in a block of its own because removeDatabase() expects no
            // QSqlDatabase of that name to be left. The false keeps the lookup from opening the
            // connection.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

QString canonical(const QString &file)
{
    const QFileInfo info(file);
    const QString path = info.canonicalFilePath();
    // canonicalFilePath() resolves links but is empty for a file that does not exist.
    return path.isEmpty() ? info.absoluteFilePath() : path;
}

// The table's rows into the destination; the error text when a row could not be read or written.
QString copyTable(QSqlDatabase source, DbConnection &destination, const QString &table, qint64 &rows)
{
    QStringList fields;
    const QSqlRecord record = source.record(table);
    for (int i = 0; i < record.count(); ++i) {
        const QString field = record.fieldName(i);
        // With source fields IDX, Lap and Extra and a destination lacking Extra, only Lap is kept.
        if (field.compare(KeyField, Qt::CaseInsensitive) != 0 && destination.fieldExists(table, field))
            fields.append(quoteIdentifier(field));
    }
    if (fields.isEmpty())
        return {};
    const QString list = fields.join(u", ");
    QSqlQuery read(source);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(list, quoteIdentifier(table))))
        return read.lastError().text();
    QSqlQuery write(destination.database());
    QStringList marks(fields.size(), QStringLiteral("?"));
    if (!write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(destination.qualifiedName(table), list, marks.join(u", "))))
        return write.lastError().text();
    while (read.next()) {
        // SELECT and INSERT share one field list, so column i of the row belongs to mark i.
        for (int i = 0; i < fields.size(); ++i)
            write.bindValue(i, read.value(i));
        if (!write.exec())
            return write.lastError().text();
        ++rows;
    }
    // next() returns false at the end and on a read error alike; lastError() tells them apart.
    return read.lastError().isValid() ? read.lastError().text() : QString();
}

QStringList userTables(const QSqlDatabase &db)
{
    QStringList tables;
    for (const QString &table : db.tables())
        if (!table.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive))
            tables.append(table);
    return tables;
}

bool holdsSessionTable(const QStringList &tables)
{
    return std::any_of(tables.cbegin(), tables.cend(),
                       [](const QString &table) { return findSessionTable(table) != nullptr; });
}

} // namespace

bool IsSessionDatabaseFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return false;
    SourceConnection source(file);
    const QSqlDatabase db = source.db();
    return db.isOpen() && holdsSessionTable(userTables(db));
}

MergeResult MergeSessionFile(DbConnection &destination, const QString &sourceFile,
                             const std::function<void(const QString &table)> &onTable)
{
    MergeResult result;
    if (!destination.isOpen()) {
        result.error = QStringLiteral("No session database is open.");
        return result;
    }
    if (!QFileInfo(sourceFile).isFile()) {
        result.error = QStringLiteral("The file ") + sourceFile + QStringLiteral(" was not found.");
        return result;
    }
    // Merging the open file into itself would read the rows it appends.
    if (canonical(sourceFile) == canonical(destination.files().sessionFile)) {
        result.error = QStringLiteral("The current session database cannot be merged into itself.");
        return result;
    }
    SourceConnection source(sourceFile);
    QSqlDatabase db = source.db();
    const QStringList tables = userTables(db);
    if (!db.isOpen() || !holdsSessionTable(tables)) {
        result.error = sourceFile + QStringLiteral(" is not a session database.");
        return result;
    }

    destination.commit();
    // From here each way out has to call endPass().
    destination.beginPass();
    if (!destination.beginSavepoint()) {
        destination.endPass();
        result.error = destination.lastError();
        return result;
    }
    for (const QString &table : std::as_const(tables)) {
        if (!destination.tableExists(table)) {
            result.missingTables.append(table);
            continue;
        }
        if (onTable)
            onTable(table);
        // The row count goes in by reference and adds up over the tables, so a failure sets it
        // back to 0 along with the rollback.
        const QString error = copyTable(db, destination, table, result.rows);
        if (!error.isEmpty()) {
            destination.rollBackSavepoint();
            destination.endPass();
            result.error = table + QStringLiteral(": ") + error;
            result.rows = 0;
            return result;
        }
    }
    destination.releaseSavepoint();
    // Ending the pass can still fail, so merged is set only after it.
    if (!destination.endPass()) {
        result.error = destination.lastError();
        result.rows = 0;
        return result;
    }
    result.merged = true;
    return result;
}
