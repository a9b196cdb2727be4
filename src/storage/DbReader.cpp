/*
 * Steps one SQLite statement row by row. Both constructors end in prepare(), which compiles the
 * SQL and binds the values; next() then moves to a row, and the column readers ask SQLite for that
 * row's values by position, counted from 0. m_statement is the whole state: once it is null,
 * through a failure or the end of the rows, next() returns false, and m_error tells which of the
 * two it was.
 */
#include "storage/DbReader.h"

#include "storage/DbConnection.h"
#include "storage/SqliteValue.h"

#include <sqlite3.h>

DbReader::DbReader(DbConnection &connection, const QString &sql, const QVariantList &values)
{
    prepare(connection, sql, values);
}

DbReader::DbReader(DbConnection &connection, QStringView table,
                   const std::function<QString(const QString &)> &sql, const QVariantList &values)
{
    const QString qualified = connection.qualifiedName(table);
    if (qualified.isEmpty()) {
        m_error = DbConnection::noSuchTable();
        return;
    }
    prepare(connection, sql(qualified), values);
}

void DbReader::prepare(DbConnection &connection, const QString &sql, const QVariantList &values)
{
    if (!connection.m_handle) {
        m_error = QStringLiteral("The session database is not open.");
        return;
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(connection.m_handle, text.constData(), int(text.size()), &m_statement, nullptr) !=
        SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(connection.m_handle));
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return;
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        // SQLite numbers its parameters from 1, so values[0] goes to parameter 1.
        if (BindStoredValue(m_statement, int(i) + 1, values[i]) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(connection.m_handle));
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
            return;
        }
    }
}

DbReader::~DbReader()
{
    sqlite3_finalize(m_statement);
}

bool DbReader::next()
{
    if (!m_statement)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // The message is taken through the statement's own connection, so it has to be read before the
    // finalize below.
    if (result != SQLITE_DONE)
        m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    // The read ends here, so checkpoints and writers of other connections are not held back.
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    return false;
}

bool DbReader::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 DbReader::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double DbReader::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString DbReader::text(int column) const
{
    // Text first, length second: sqlite3_column_text may convert the value to UTF-8, and
    // sqlite3_column_bytes then counts the converted bytes. A NULL gives a null pointer and length
    // 0, so an empty string.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView DbReader::bytes(int column) const
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}
