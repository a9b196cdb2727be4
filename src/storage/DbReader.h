#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariantList>
#include <functional>

class DbConnection;
struct sqlite3_stmt;

// A read of the caller's own (a whole log, say) stepped straight through SQLite, without the SQL module's
// conversion of every column of every row into variants: numbers come as they are stored, a text is decoded
// only when asked for. For reads of hundreds of thousands of rows; it must end before its connection closes.
class DbReader
{
public:
    // Prepares the statement and binds the values in order; a statement that does not prepare or bind
    // leaves the reader without rows, with the reason in error().
    DbReader(DbConnection &connection, const QString &sql, const QVariantList &values = {});
    // A read of one catalogue table: `sql` gets the table's qualified name. A table the database does not
    // have leaves the reader without rows, which error() says.
    DbReader(DbConnection &connection, QStringView table, const std::function<QString(const QString &)> &sql,
             const QVariantList &values = {});
    ~DbReader();
    DbReader(const DbReader &) = delete;
    DbReader &operator=(const DbReader &) = delete;

    // The next row; false after the last one, or on an error (error() says).
    bool next();
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The text's bytes as stored (UTF-8), valid until the next step: for lookups that need no QString.
    QByteArrayView bytes(int column) const;

    QString error() const { return m_error; }
    // After the last next(): true when every row was read, otherwise false with error() in `error`.
    bool succeeded(QString *error) const
    {
        if (m_error.isEmpty())
            return true;
        if (error)
            *error = m_error;
        return false;
    }

private:
    void prepare(DbConnection &connection, const QString &sql, const QVariantList &values);

    sqlite3_stmt *m_statement = nullptr;
    QString m_error;
};
