#include "storage/ReadOnlyQuery.h"

#include "storage/DbConnection.h"

#include <QElapsedTimer>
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

struct Deadline
{
    QElapsedTimer clock;
    int timeoutMs = 0;
};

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
    sqlite3_free(message);
    return false;
}

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

int bindValue(sqlite3_stmt *statement, int position, const QVariant &value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, position);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, position, value.toDouble());
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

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
    for (; tail && *tail; ++tail)
        if (*tail != ';' && !QChar::isSpace(uchar(*tail)))
            return false;
    return true;
}

// The window's rows as a TEMP table of their name, for the life of one query.
class OwnRowsTable
{
public:
    OwnRowsTable(sqlite3 *handle, const ReadOnlyQuery::OwnRows &rows)
        : m_handle(handle)
        , m_name(QStringLiteral("temp.") + quoted(rows.tableName))
    {
        QStringList columns;
        for (const QString &field : rows.fields)
            columns << quoted(field);
        m_made =
            exec(handle, QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_name), &m_error) &&
            exec(handle, QStringLiteral("CREATE TABLE %1 (%2)").arg(m_name, columns.join(u',')), &m_error);
        if (m_made)
            m_filled = fill(rows);
    }
    ~OwnRowsTable()
    {
        if (m_made)
            exec(m_handle, QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_name), nullptr);
    }
    bool ok() const { return m_made && m_filled; }
    QString error() const { return m_error; }

private:
    bool fill(const ReadOnlyQuery::OwnRows &rows)
    {
        const int fieldCount = int(rows.fields.size());
        if (fieldCount == 0 || rows.rowCount == 0)
            return true;
        const QString places = QStringList(fieldCount, QStringLiteral("?")).join(u',');
        const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(m_name, places).toUtf8();
        sqlite3_stmt *insert = nullptr;
        if (!exec(m_handle, QStringLiteral("SAVEPOINT own_rows"), &m_error))
            return false;
        bool ok =
            sqlite3_prepare_v2(m_handle, sql.constData(), int(sql.size()), &insert, nullptr) == SQLITE_OK;
        for (int row = 0; ok && row < rows.rowCount; ++row) {
            for (int field = 0; ok && field < fieldCount; ++field)
                ok = bindValue(insert, field + 1, rows.value(row, field)) == SQLITE_OK;
            ok = ok && sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        if (!ok)
            m_error = errorOf(m_handle);
        sqlite3_finalize(insert);
        exec(m_handle, QStringLiteral("RELEASE own_rows"), nullptr);
        return ok;
    }

    sqlite3 *m_handle;
    QString m_name;
    QString m_error;
    bool m_made = false;
    bool m_filled = false;
};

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
{
}

void ReadOnlyQuery::setLimits(int rowCap, int timeoutMs)
{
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
    // The input pass's open transaction is not the user's to read into.
    connection.commit();
    std::optional<OwnRowsTable> own;
    if (ownRows && sql.contains(ownRows->tableName, Qt::CaseInsensitive)) {
        own.emplace(handle, *ownRows);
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
        sqlite3_progress_handler(handle, 1000, pastDeadline, &deadline);
        const int columnCount = sqlite3_column_count(statement);
        for (int column = 0; column < columnCount; ++column)
            columns << QString::fromUtf8(sqlite3_column_name(statement, column));
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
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
        sqlite3_finalize(statement);
        if (!m_error.isEmpty())
            return false;
    }
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_capped = capped;
    endResetModel();
    return true;
}

int ReadOnlyQuery::rowCount(const QModelIndex &parent) const
{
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
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
