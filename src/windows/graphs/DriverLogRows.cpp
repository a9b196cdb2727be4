#include "windows/graphs/DriverLogRows.h"

#include "storage/DbConnection.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

constexpr int NewSessionLogRows = DbConnection::CallerStatement + 1600;
constexpr int NewSectionLogRows = DbConnection::CallerStatement + 1601;
constexpr int LogIdxRange = DbConnection::CallerStatement + 1602;

enum Column { Idx, Number, Driver, Time, Lap, Section, TrackStatus, LapStatus, GapOnTrack, Tod, Elapsed };

std::optional<qint64> ticksOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

} // namespace

DriverLogRows::DriverLogRows(QString table, QString timeColumn, QString lapColumn)
    : m_table(std::move(table))
    , m_timeColumn(std::move(timeColumn))
    , m_lapColumn(std::move(lapColumn))
{
}

bool DriverLogRows::update(DbConnection *connection, QString *error)
{
    if (connection != m_connection || !connection || connection->files().sessionFile != m_sessionFile) {
        clear();
        m_connection = connection;
        m_sessionFile = connection ? connection->files().sessionFile : QString();
    }
    if (!connection || !connection->isOpen())
        return true;
    if (!checkRange(connection, error))
        return false;
    const bool sections = m_table == u"SectionLog";
    const QString time = m_timeColumn;
    const QString lap = m_lapColumn;
    QSqlQuery *query = connection->statement(
        sections ? NewSectionLogRows : NewSessionLogRows, m_table, [&](const QString &table) -> QString {
            return QStringLiteral(
                       "SELECT IDX, Number, Driver, %1, %2, %3, TrackStatus, LapStatus, GapOnTrack, "
                       "TOD, ElapsedTime FROM %4 WHERE IDX > ? AND Driver > '' AND %1 > 0 ORDER BY IDX")
                .arg(time, lap, sections ? QStringLiteral("Section") : QStringLiteral("NULL"), table);
        });
    if (!DbConnection::run(query, {m_lastIdx}, error))
        return false;
    while (query->next()) {
        DriverLogRow row;
        row.idx = query->value(Idx).toLongLong();
        row.driver = query->value(Driver).toString();
        row.time = query->value(Time).toLongLong();
        row.lap = query->value(Lap).toInt();
        row.section = query->value(Section).toString();
        row.trackStatus = query->value(TrackStatus).toString();
        row.lapStatus = query->value(LapStatus).toString();
        row.gapOnTrack = query->value(GapOnTrack).toLongLong();
        row.tod = ticksOf(query->value(Tod));
        row.elapsed = ticksOf(query->value(Elapsed));
        m_lastIdx = std::max(m_lastIdx, row.idx);
        m_rows[query->value(Number).toString()].append(std::move(row));
    }
    query->finish();
    return true;
}

bool DriverLogRows::checkRange(DbConnection *connection, QString *error)
{
    // Both lookups walk the primary key's ends only.
    QSqlQuery *query = connection->statement(LogIdxRange, m_table, [](const QString &table) {
        return QStringLiteral("SELECT (SELECT min(IDX) FROM %1), (SELECT max(IDX) FROM %1)").arg(table);
    });
    if (!DbConnection::run(query, {}, error))
        return false;
    qint64 first = 0;
    qint64 last = 0;
    if (query->next()) {
        first = query->value(0).toLongLong();
        last = query->value(1).toLongLong();
    }
    query->finish();
    // IDX only grows: a log emptied or cut back was rewritten, and what was read of it is gone.
    if (first != m_firstIdx || last < m_lastIdx) {
        m_lastIdx = 0;
        m_rows.clear();
    }
    m_firstIdx = first;
    return true;
}

void DriverLogRows::clear()
{
    m_connection = nullptr;
    m_sessionFile.clear();
    m_firstIdx = 0;
    m_lastIdx = 0;
    m_rows.clear();
}

const QList<DriverLogRow> &DriverLogRows::rowsOf(const QString &number) const
{
    static const QList<DriverLogRow> none;
    const auto found = m_rows.constFind(number);
    return found == m_rows.cend() ? none : *found;
}
