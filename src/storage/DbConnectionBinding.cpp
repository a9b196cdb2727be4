#include "storage/DbConnection.h"

#include <algorithm>
#include <limits>
#include <sqlite3.h>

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
