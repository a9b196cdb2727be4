/*
 * Gathers the distinct SQL texts a database connection runs, through SQLite's statement trace, and
 * looks for plan steps that read a whole table. The constructor hooks the trace and the destructor
 * unhooks it, so the connection must be open before the watch is made and must outlive it. scansOf
 * sends the recorded queries through plan and matches the scanned name, alias included, against
 * the tables asked for.
 */
#include "support/QueryPlanWatch.h"

#include "storage/DbConnection.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>

namespace {

// Whether the name a plan step scans is `table` itself or an alias the statement gives it.
bool namesTable(const QString &sql, const QString &scanned, const QString &table)
{
    // A schema prefix is cut off first, so "main.laps" is compared as "laps".
    const QString name = scanned.section(u'.', -1);
    if (name.compare(table, Qt::CaseInsensitive) == 0)
        return true;
    // The plan names an alias when there is one: for "FROM laps AS l" it says "SCAN l", which this
    // pattern ties back to laps.
    const QRegularExpression alias(
        QStringLiteral("\"?%1\"?\\s+(AS\\s+)?%2\\b")
            .arg(QRegularExpression::escape(table), QRegularExpression::escape(name)),
        QRegularExpression::CaseInsensitiveOption);
    return alias.match(sql).hasMatch();
}

} // namespace

QueryPlanWatch::QueryPlanWatch(DbConnection &connection)
{
    const QVariant handle = connection.database().driver()->handle();
    // The variant is read as a pointer to SQLite's handle only under this type name; otherwise
    // m_handle stays null and nothing is recorded or explained.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    if (m_handle)
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &QueryPlanWatch::traced, this);
}

QueryPlanWatch::~QueryPlanWatch()
{
    if (m_handle)
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
}

int QueryPlanWatch::traced(unsigned type, void *watch, void *statement, void *)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    auto *self = static_cast<QueryPlanWatch *>(watch);
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))).trimmed();
    if (!sql.isEmpty() && !self->m_statements.contains(sql))
        self->m_statements.append(sql);
    return 0;
}

QString QueryPlanWatch::statementWith(const QString &fragment) const
{
    for (const QString &sql : m_statements) {
        if (sql.contains(fragment))
            return sql;
    }
    return {};
}

QStringList QueryPlanWatch::plan(const QString &sql) const
{
    QStringList steps;
    sqlite3_stmt *explain = nullptr;
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    if (!m_handle || sqlite3_prepare_v2(m_handle, text.constData(), -1, &explain, nullptr) != SQLITE_OK)
        return steps;
    // Column 3 of a plan row is its text; the columns before it are numbers.
    while (sqlite3_step(explain) == SQLITE_ROW)
        steps.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(explain, 3))));
    sqlite3_finalize(explain);
    return steps;
}

QStringList QueryPlanWatch::scansOf(const QStringList &tables) const
{
    QStringList scans;
    const QRegularExpression scan(QStringLiteral("^SCAN (\\S+)"));
    for (const QString &sql : m_statements) {
        const QString upper = sql.toUpper();
        if (!upper.startsWith(u"SELECT") && !upper.startsWith(u"UPDATE") && !upper.startsWith(u"DELETE") &&
            !upper.startsWith(u"INSERT"))
            continue;
        for (const QString &step : plan(sql)) {
            const QRegularExpressionMatch match = scan.match(step);
            if (!match.hasMatch())
                continue;
            for (const QString &table : tables) {
                if (namesTable(sql, match.captured(1), table))
                    scans.append(sql + QStringLiteral("\n    ") + step);
            }
        }
    }
    return scans;
}
