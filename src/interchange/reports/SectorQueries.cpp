#include "SectorQueries.h"

#include "storage/DbConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace {

// A prepared query of a report; throws with the database's message.
QSqlQuery prepareQuery(DbConnection &db, const QString &sql)
{
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw ReportQueryError(query.lastError().text());
    return query;
}

// Runs a prepared query with its values bound in order.
void runQuery(QSqlQuery &query, const QVariantList &values)
{
    for (qsizetype k = 0; k < values.size(); ++k)
        query.bindValue(int(k), values[k]);
    if (!query.exec())
        throw ReportQueryError(query.lastError().text());
}

QSqlQuery runQuery(DbConnection &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = prepareQuery(db, sql);
    runQuery(query, values);
    return query;
}

QString table(DbConnection &db, QStringView name)
{
    const QString qualified = db.qualifiedName(name);
    if (qualified.isEmpty())
        throw ReportQueryError(QStringLiteral("The session database has no table %1.").arg(name));
    return qualified;
}

} // namespace

SectorTimeLog::SectorTimeLog(DbConnection &db, QString sessionCode)
    : m_db(db)
    , m_sessionCode(std::move(sessionCode))
{
    // The whole lap log in one read; NULLs join nothing, as in SQL: a lap row without its car, lap or class
    // meets no section time or entry.
    QSqlQuery laps = runQuery(db,
                              QStringLiteral("SELECT Number, Laps, LapTime, MinGapOnStraights, Class FROM %1 "
                                             "WHERE +SessionCode = ?")
                                  .arg(table(db, u"SessionLog")),
                              {m_sessionCode});
    while (laps.next()) {
        if (laps.isNull(0) || laps.isNull(1) || laps.isNull(4))
            continue;
        m_laps[{laps.value(0).toString(), laps.value(1).toLongLong()}].append(
            {laps.value(2).toLongLong(), laps.value(3).toLongLong(), laps.value(4).toString()});
    }
    QSqlQuery entries =
        runQuery(db,
                 QStringLiteral("SELECT Number, Class, Engine FROM %1 WHERE SessionCode = ? ORDER BY IDX")
                     .arg(table(db, u"Competitors")),
                 {m_sessionCode});
    while (entries.next()) {
        if (!entries.isNull(0) && !entries.isNull(1))
            m_engines[{entries.value(0).toString(), entries.value(1).toString()}].append(
                entries.value(2).toString());
    }
}

QList<SectorTimeRow> SectorTimeLog::rows(const QString &section) const
{
    // By the section's index, sorted after: the "+" keep SQLite off the indexes of the session, the time and
    // the lap, whose ranges would read far more of the log.
    QSqlQuery times =
        runQuery(m_db,
                 QStringLiteral("SELECT Number, Lap, Driver, SectionTime, GapOnTrack FROM %1 WHERE "
                                "+SessionCode = ? AND Section = ? AND +SectionTime > 0 AND +Lap > 0 "
                                "ORDER BY SectionTime, IDX")
                     .arg(table(m_db, u"SectionLog")),
                 {m_sessionCode, section});
    QList<SectorTimeRow> rows;
    while (times.next()) {
        if (times.isNull(0))
            continue;
        const QString car = times.value(0).toString();
        const qint64 lap = times.value(1).toLongLong();
        const auto logged = m_laps.constFind({car, lap});
        if (logged == m_laps.cend())
            continue;
        const QString driver = times.value(2).toString();
        const qint64 sectionTime = times.value(3).toLongLong();
        const qint64 tow = times.value(4).toLongLong();
        for (const LoggedLap &l : *logged) {
            const auto engines = m_engines.constFind({car, l.carClass});
            if (engines == m_engines.cend())
                continue;
            for (const QString &engine : *engines)
                rows.append({car, int(lap), driver, l.lapTime, l.lapTow, sectionTime, tow, engine});
        }
    }
    return rows;
}

QList<SectorTimeRow> SectorTimeRows(DbConnection &db, const QString &sessionCode, const QString &section)
{
    return SectorTimeLog(db, sessionCode).rows(section);
}

QList<SectorCar> SectorCarList(DbConnection &db, const QString &sessionCode, bool byDriver)
{
    const QString sql = QStringLiteral("SELECT DISTINCT Number, Driver, Class FROM %1 WHERE SessionCode = ? "
                                       "ORDER BY Number%2")
                            .arg(table(db, u"SessionLog"), byDriver ? QStringLiteral(", Driver") : QString());
    QSqlQuery query = runQuery(db, sql, {sessionCode});
    QList<SectorCar> cars;
    while (query.next())
        cars.append({query.value(0).toString(), query.value(1).toString()});
    return cars;
}

int AveragedLapCount(const QString &lapsText, int count)
{
    bool ok = false;
    if (!lapsText.contains(u'%')) {
        const int laps = lapsText.trimmed().toInt(&ok);
        return ok ? laps : 1;
    }
    const double percent = QString(lapsText).remove(u'%').trimmed().toDouble(&ok);
    // nearbyint rounds halves to even in the default rounding mode.
    return ok ? int(std::nearbyint(count * percent / 100)) : 1;
}

std::optional<qint64> AverageOfBest(const QList<qint64> &sortedTimes, int n)
{
    const qint64 count = std::min<qint64>(std::max(n, 0), sortedTimes.size());
    if (count == 0)
        return std::nullopt;
    qint64 sum = 0;
    for (qint64 k = 0; k < count; ++k)
        sum += sortedTimes[k];
    const qint64 quotient = sum / count;
    const qint64 twiceRest = 2 * (sum % count);
    if (twiceRest > count || (twiceRest == count && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

QList<SectorAverage> SectorAverages(DbConnection &db, const QString &sessionCode,
                                    const QList<SectorCar> &cars, const QString &section,
                                    const QString &lapsText, bool byDriver)
{
    const QString timesSql =
        QStringLiteral("SELECT SectionTime FROM %1 WHERE SessionCode = ? AND Number = ?%2 AND Section = ? "
                       "AND SectionTime > 0 AND Lap IS NOT NULL AND TrackStatus = 'G' ORDER BY SectionTime")
            .arg(table(db, u"SectionLog"), byDriver ? QStringLiteral(" AND Driver = ?") : QString());
    const QString engineSql =
        QStringLiteral("SELECT Engine FROM %1 WHERE SessionCode = ? AND Number = ? ORDER BY IDX LIMIT 1")
            .arg(table(db, u"Competitors"));
    QSqlQuery times = prepareQuery(db, timesSql);
    QSqlQuery engine = prepareQuery(db, engineSql);
    QList<SectorAverage> averages;
    averages.reserve(cars.size());
    QList<qint64> sorted;
    for (const SectorCar &car : cars) {
        QVariantList values = {sessionCode, car.car};
        if (byDriver)
            values.append(car.driver);
        values.append(section);
        runQuery(times, values);
        sorted.clear();
        while (times.next())
            sorted.append(times.value(0).toLongLong());
        runQuery(engine, {sessionCode, car.car});
        averages.append({AverageOfBest(sorted, AveragedLapCount(lapsText, int(sorted.size()))),
                         engine.next() ? engine.value(0).toString() : QString()});
    }
    return averages;
}
