/*
 * Runs one typed SELECT against the session database under a row cap and a time limit, and shows
 * the result as a table model. Rows the caller hands over are first copied into a temp table the
 * query can name, and that copy is kept between runs so only changed rows are written again. If
 * the query is a grouping that KeptGrouping can hold, later runs are answered from memory without
 * SQL. The copy is made before the read-only guard goes up and put away after it comes down, since
 * both steps write. A failed run leaves the rows shown before in place.
 */
#include "storage/ReadOnlyQuery.h"

#include "storage/DbConnection.h"
#include "storage/KeptGrouping.h"
#include "storage/SqliteValue.h"

#include <QElapsedTimer>
#include <atomic>
#include <sqlite3.h>

namespace {

// Reading is all a typed query may do: selects, the reads of their columns, functions and recursive
// common table expressions. Everything else (writes, schema changes, ATTACH, PRAGMA, transactions) is
// refused when the statement is prepared.
int allowReadingOnly(void *, int action, const char *, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

// Lives on the stack of run(), and SQLite holds its address, so the progress handler must be taken
// off before it goes.
struct Deadline
{
    QElapsedTimer clock;
    int timeoutMs = 0;
};

// A result other than 0 makes SQLite end the running step with SQLITE_INTERRUPT.
int pastDeadline(void *data)
{
    const auto *deadline = static_cast<const Deadline *>(data);
    return deadline->clock.hasExpired(deadline->timeoutMs) ? 1 : 0;
}

QString errorOf(sqlite3 *handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

bool exec(sqlite3 *handle, const QString &sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(handle));
    // SQLite allocates the message, so it is freed with SQLite's own call, which accepts null.
    sqlite3_free(message);
    return false;
}

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// Lengths come from SQLite rather than from a terminator, so text or a blob with a zero byte
// inside comes over whole. NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return {};
    }
}

// The text left after the first statement holds only blanks and semicolons.
bool onlyOneStatement(const char *tail)
{
    // A comment after the semicolon counts as further text and is refused. The uchar cast keeps
    // bytes above 127 from turning negative.
    for (; tail && *tail; ++tail)
        if (*tail != ';' && !QChar::isSpace(uchar(*tail)))
            return false;
    return true;
}

// A field named like the rowid would take the place numbers a kept copy is written by.
bool namesRowid(const QStringList &fields)
{
    for (const QString &field : fields)
        for (const char *alias : {"rowid", "oid", "_rowid_"})
            if (field.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// The window's rows as a TEMP table of their name, for the life of one query. A stamped copy is renamed
// to the kept name afterwards instead of dropped, and back before the next query, which then writes only
// the places whose stamp changed; anything failing on the way drops it and copies every row again.
class OwnRowsTable
{
public:
    OwnRowsTable(sqlite3 *handle, const ReadOnlyQuery::OwnRows &rows,
                 std::optional<ReadOnlyQuery::KeptRows> &kept, const QString &keptName)
        : m_handle(handle)
        , m_name(QStringLiteral("temp.") + quoted(rows.tableName))
        , m_keptName(QStringLiteral("temp.") + quoted(keptName))
        , m_bareName(quoted(rows.tableName))
        , m_bareKeptName(quoted(keptName))
        , m_kept(kept)
        , m_keeping(rows.stamp && !namesRowid(rows.fields))
    {
        // The kept copy is used only on the same connection with the same table name and fields. A
        // failed rename, for instance because the copy is gone, falls through to the full copy.
        if (m_keeping && m_kept && m_kept->handle == handle && m_kept->tableName == rows.tableName &&
            m_kept->fields == rows.fields &&
            exec(handle, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(m_keptName, m_bareName),
                 nullptr)) {
            // Set before the update, so that the destructor drops the table if the update fails.
            m_made = true;
            m_filled = update(rows);
            return;
        }
        forgetKept();
        QStringList columns;
        for (const QString &field : rows.fields)
            columns << quoted(field);
        // A temp table is found before one of the same name in the main database, so the query
        // reads these rows. The columns have no type, so values keep the type they are bound with.
        m_made =
            exec(handle, QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_name), &m_error) &&
            exec(handle, QStringLiteral("CREATE TABLE %1 (%2)").arg(m_name, columns.join(u',')), &m_error);
        if (m_made)
            m_filled = fill(rows);
    }
    // Needs the read-only guard to be gone, as the authorizer would refuse both statements. After
    // a drop the kept state is cleared too, and the next query copies everything.
    ~OwnRowsTable()
    {
        if (!m_made)
            return;
        if (m_keeping && ok() &&
            exec(m_handle, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(m_name, m_bareKeptName),
                 nullptr))
            return;
        exec(m_handle, QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_name), nullptr);
        m_kept.reset();
    }
    bool ok() const { return m_made && m_filled; }
    QString error() const { return m_error; }

private:
    void forgetKept()
    {
        if (m_kept && m_kept->handle == m_handle)
            exec(m_handle, QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_keptName), nullptr);
        m_kept.reset();
    }

    bool fill(const ReadOnlyQuery::OwnRows &rows)
    {
        const int fieldCount = int(rows.fields.size());
        // Set up before the early return, so that an empty table can be kept as well.
        if (m_keeping)
            m_kept = ReadOnlyQuery::KeptRows{m_handle, rows.tableName, rows.fields, {}};
        if (fieldCount == 0 || rows.rowCount == 0)
            return true;
        const QString places = QStringList(fieldCount, QStringLiteral("?")).join(u',');
        const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(m_name, places).toUtf8();
        sqlite3_stmt *insert = nullptr;
        // One savepoint around the inserts spares a transaction for each row.
        if (!exec(m_handle, QStringLiteral("SAVEPOINT own_rows"), &m_error))
            return false;
        bool ok =
            sqlite3_prepare_v2(m_handle, sql.constData(), int(sql.size()), &insert, nullptr) == SQLITE_OK;
        for (int row = 0; ok && row < rows.rowCount; ++row) {
            for (int field = 0; ok && field < fieldCount; ++field)
                ok = BindStoredValue(insert, field + 1, rows.value(row, field)) == SQLITE_OK;
            ok = ok && sqlite3_step(insert) == SQLITE_DONE;
            // The statement must be reset before the next row can be bound.
            sqlite3_reset(insert);
            if (m_keeping)
                m_kept->stamps.push_back(rows.stamp(row));
        }
        // Read before the later calls on the connection can replace the message.
        if (!ok)
            m_error = errorOf(m_handle);
        sqlite3_finalize(insert);
        // Released on failure too: the incomplete table is dropped by the destructor, so nothing
        // needs rolling back.
        exec(m_handle, QStringLiteral("RELEASE own_rows"), nullptr);
        return ok;
    }

    // The kept copy brought to the rows: a changed place is written again under its rowid (the place
    // counted from 1, as the full copy numbers them), places past the last row go.
    bool update(const ReadOnlyQuery::OwnRows &rows)
    {
        // With kept stamps 7, 8, 9, 4 and new stamps 7, 5, 9, only the second row is written,
        // under rowid 2, and then the rows above rowid 3 are deleted.
        const int fieldCount = int(rows.fields.size());
        std::vector<quint64> &stamps = m_kept->stamps;
        QStringList columns{QStringLiteral("rowid")};
        for (const QString &field : rows.fields)
            columns << quoted(field);
        const QString places = QStringList(fieldCount + 1, QStringLiteral("?")).join(u',');
        const QByteArray sql = QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                                   .arg(m_name, columns.join(u','), places)
                                   .toUtf8();
        if (!exec(m_handle, QStringLiteral("SAVEPOINT own_rows"), &m_error))
            return false;
        sqlite3_stmt *write = nullptr;
        bool ok =
            sqlite3_prepare_v2(m_handle, sql.constData(), int(sql.size()), &write, nullptr) == SQLITE_OK;
        const int rowCount = std::max(rows.rowCount, 0);
        for (int row = 0; ok && row < rowCount; ++row) {
            const quint64 stamp = rows.stamp(row);
            if (size_t(row) < stamps.size() && stamps[size_t(row)] == stamp)
                continue;
            ok = sqlite3_bind_int64(write, 1, row + 1) == SQLITE_OK;
            // Parameter 1 is the rowid, so field 0 binds to parameter 2.
            for (int field = 0; ok && field < fieldCount; ++field)
                ok = BindStoredValue(write, field + 2, rows.value(row, field)) == SQLITE_OK;
            ok = ok && sqlite3_step(write) == SQLITE_DONE;
            sqlite3_reset(write);
            if (size_t(row) < stamps.size())
                stamps[size_t(row)] = stamp;
            else
                stamps.push_back(stamp);
        }
        sqlite3_finalize(write);
        if (ok && size_t(rowCount) < stamps.size()) {
            sqlite3_stmt *trim = nullptr;
            const QByteArray cut = QStringLiteral("DELETE FROM %1 WHERE rowid > ?").arg(m_name).toUtf8();
            ok =
                sqlite3_prepare_v2(m_handle, cut.constData(), int(cut.size()), &trim, nullptr) == SQLITE_OK &&
                sqlite3_bind_int64(trim, 1, rowCount) == SQLITE_OK && sqlite3_step(trim) == SQLITE_DONE;
            sqlite3_finalize(trim);
            stamps.resize(size_t(rowCount));
        }
        if (!ok)
            m_error = errorOf(m_handle);
        exec(m_handle, QStringLiteral("RELEASE own_rows"), nullptr);
        return ok;
    }

    sqlite3 *m_handle;
    QString m_name;
    QString m_keptName;
    QString m_bareName;
    QString m_bareKeptName;
    std::optional<ReadOnlyQuery::KeptRows> &m_kept;
    bool m_keeping;
    QString m_error;
    // m_made says that the table exists under its query name and must be put away; m_filled says
    // that its rows are complete.
    bool m_made = false;
    bool m_filled = false;
};

// Each query's kept copy has a name no other has on the connection.
int nextKeptNumber()
{
    // Atomic, so queries created on different threads still get different numbers.
    static std::atomic<int> last{0};
    return ++last;
}

// The read-only guard of one statement: query_only on and the authorizer set while it lives.
class ReadingOnly
{
public:
    explicit ReadingOnly(sqlite3 *handle)
        : m_handle(handle)
    {
        exec(handle, QStringLiteral("PRAGMA query_only=1"), nullptr);
        sqlite3_set_authorizer(handle, allowReadingOnly, nullptr);
    }
    ~ReadingOnly()
    {
        sqlite3_set_authorizer(m_handle, nullptr, nullptr);
        exec(m_handle, QStringLiteral("PRAGMA query_only=0"), nullptr);
    }

private:
    sqlite3 *m_handle;
};

} // namespace

ReadOnlyQuery::ReadOnlyQuery(QObject *parent)
    : QAbstractTableModel(parent)
    , m_keptName(QStringLiteral("kept_own_rows_%1").arg(nextKeptNumber()))
{
}

ReadOnlyQuery::~ReadOnlyQuery() = default;

// Drops the copy only on the connection it was made on, and forgets it in either case. The next
// run then copies and groups from the start.
void ReadOnlyQuery::releaseOwnRows(DbConnection &connection)
{
    m_grouping.reset();
    if (m_kept && m_kept->handle == connection.m_handle && connection.m_handle)
        exec(connection.m_handle, QStringLiteral("DROP TABLE IF EXISTS temp.") + quoted(m_keptName), nullptr);
    m_kept.reset();
}

void ReadOnlyQuery::setLimits(int rowCap, int timeoutMs)
{
    // Both limits are at least 1, so a cap or timeout of 0 still allows one row and one
    // millisecond.
    m_rowCap = std::max(rowCap, 1);
    m_timeoutMs = std::max(timeoutMs, 1);
}

bool ReadOnlyQuery::run(DbConnection &connection, const QString &sql, const std::optional<OwnRows> &ownRows)
{
    m_error.clear();
    sqlite3 *handle = connection.m_handle;
    if (!handle) {
        m_error = QStringLiteral("The session database is not open.");
        return false;
    }
    // Same text, table and fields as the last kept run, so m_columns still fits and no SQL is run.
    // A failed update or a result above the cap falls through to the full run, which also sets the
    // capped mark.
    if (ownRows && m_grouping && m_grouping->matches(sql, *ownRows)) {
        if (m_grouping->update(*ownRows)) {
            QList<QVariantList> rows = m_grouping->result();
            if (rows.size() <= m_rowCap) {
                show(m_columns, std::move(rows), false);
                return true;
            }
        }
    }
    // Also discards a grouping that a failed update left half changed.
    m_grouping.reset();
    // The input pass's open transaction is not the user's to read into.
    connection.commit();
    // Declared outside the guard's block, so it is destroyed after the guard on every way out.
    std::optional<OwnRowsTable> own;
    // A plain text search: a name that appears just inside a literal costs a needless copy,
    // nothing more.
    if (ownRows && sql.contains(ownRows->tableName, Qt::CaseInsensitive)) {
        own.emplace(handle, *ownRows, m_kept, m_keptName);
        if (!own->ok()) {
            m_error = own->error();
            return false;
        }
    }

    QStringList columns;
    QList<QVariantList> rows;
    bool capped = false;
    {
        const ReadingOnly guard(handle);
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt *statement = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, &tail) != SQLITE_OK) {
            m_error = errorOf(handle);
            sqlite3_finalize(statement);
            return false;
        }
        // Empty text, or a comment alone, prepares without an error but gives no statement.
        if (!statement) {
            m_error = QStringLiteral("The query holds no statement.");
            return false;
        }
        if (!onlyOneStatement(tail)) {
            sqlite3_finalize(statement);
            m_error = QStringLiteral("Only one statement can be run at a time.");
            return false;
        }
        Deadline deadline{{}, m_timeoutMs};
        deadline.clock.start();
        // Asks the deadline about every 1000 steps of SQLite's virtual machine, so a query that
        // yields no rows is stopped as well.
        sqlite3_progress_handler(handle, 1000, pastDeadline, &deadline);
        const int columnCount = sqlite3_column_count(statement);
        for (int column = 0; column < columnCount; ++column)
            columns << QString::fromUtf8(sqlite3_column_name(statement, column));
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            // Tested when a further row has arrived: with a cap of 100, exactly 100 rows are not
            // marked capped, and a 101st sets the mark without being stored. The result then stays
            // SQLITE_ROW, which is not taken for an error below.
            if (rows.size() >= m_rowCap) {
                capped = true;
                break;
            }
            QVariantList row;
            row.reserve(columnCount);
            for (int column = 0; column < columnCount; ++column)
                row << columnValue(statement, column);
            rows.append(std::move(row));
        }
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        if (result == SQLITE_INTERRUPT)
            m_error = QStringLiteral("The query was stopped after %1 seconds.").arg(m_timeoutMs / 1000.0);
        else if (result != SQLITE_ROW && result != SQLITE_DONE)
            m_error = errorOf(handle);
        // Comes after the error text has been read from the connection.
        sqlite3_finalize(statement);
        if (!m_error.isEmpty())
            return false;
    }
    // Kept only where its grouping is the database's answer, row for row.
    if (ownRows && ownRows->stamp && !capped && own) {
        m_grouping = KeptGrouping::recognise(sql, *ownRows);
        if (m_grouping && (!m_grouping->build(*ownRows) || m_grouping->result() != rows))
            m_grouping.reset();
    }
    show(std::move(columns), std::move(rows), capped);
    return true;
}

// The arguments are taken by value, so passing m_columns itself works: it is copied before the
// move back. Views must drop their old indexes, hence the reset around the change.
void ReadOnlyQuery::show(QStringList columns, QList<QVariantList> rows, bool capped)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_capped = capped;
    endResetModel();
}

int ReadOnlyQuery::rowCount(const QModelIndex &parent) const
{
    // A flat table: cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReadOnlyQuery::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ReadOnlyQuery::data(const QModelIndex &index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || index.row() >= m_rows.size())
        return {};
    return m_rows[index.row()].value(index.column());
}

QVariant ReadOnlyQuery::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers are left to the base class, which numbers them from 1.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
