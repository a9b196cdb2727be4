/*
 * Reads one logged section time from the session database and wraps that lookup for the crossings
 * of one timeline, correcting the lap first. A closed connection, a failed query, a missing row
 * and a null value all come back as nullopt; only the failed query is logged here.
 */
#include "windows/race/SectionTimeLookup.h"

#include "platform/TextLog.h"
#include "storage/DbConnection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr int SectionTimeOfLap = DbConnection::CallerStatement + 1090;

} // namespace

SectionTimeLookup::SectionTimeLookup(DbConnection *connection, const QString &sessionCode)
    : m_connection(connection)
    , m_sessionCode(sessionCode)
{
}

std::optional<qint64> SectionTimeLookup::operator()(const QString &car, const QString &section, int lap) const
{
    if (!m_connection || !m_connection->isOpen())
        return std::nullopt;
    QSqlQuery *query =
        m_connection->statement(SectionTimeOfLap, u"SectionLog", [](const QString &table) -> QString {
            return QStringLiteral("SELECT SectionTime FROM ") + table +
                   QStringLiteral(
                       " WHERE SessionCode = ? AND Number = ? AND Section = ? AND Lap = ? LIMIT 1");
        });
    if (!query)
        return std::nullopt;
    query->bindValue(0, m_sessionCode);
    query->bindValue(1, car);
    query->bindValue(2, section);
    query->bindValue(3, lap);
    if (!query->exec()) {
        LogFile().writeError(QStringLiteral("SectionTimeLookup"), query->lastError().text());
        return std::nullopt;
    }
    std::optional<qint64> time;
    if (query->next() && !query->value(0).isNull())
        time = query->value(0).toLongLong();
    // Ends the read but leaves the query prepared for the next call, so the value has to be taken
    // out before this.
    query->finish();
    return time;
}

SectionTimeFinder SectionTimesAtLine(const SectionTimeLookup &lookup, const TTrackData &track,
                                     const QString &timeline)
{
    // At either control line a crossing in lap 12 looks up lap 11; at other timelines it looks up
    // lap 12.
    const int lapBefore = timeline == track.ControlLine || timeline == track.PitControlLine ? 1 : 0;
    // The lookup is captured by reference and must outlive the returned finder.
    return [&lookup, lapBefore](const QString &car, const QString &section, int lap) {
        return lookup(car, section, lap - lapBefore);
    };
}
