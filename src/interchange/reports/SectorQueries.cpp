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

QList<SectorTimeRow> SectorTimeRows(DbConnection &db, const QString &sessionCode, const QString &section)
{
    const QString sql =
        QStringLiteral(
            "SELECT S1.Number, S1.Lap, S1.Driver, S2.LapTime, S2.MinGapOnStraights, S1.SectionTime, "
            "S1.GapOnTrack, C1.Engine FROM %1 S1 "
            "JOIN %2 S2 ON S2.SessionCode = S1.SessionCode AND S2.Number = S1.Number AND S2.Laps = S1.Lap "
            "JOIN %3 C1 ON C1.SessionCode = S2.SessionCode AND C1.Number = S2.Number AND C1.Class = S2.Class "
            "WHERE S1.SessionCode = ? AND S1.Section = ? AND S1.SectionTime > 0 AND S1.Lap IS NOT NULL "
            "AND S1.Lap > 0 ORDER BY S1.SectionTime")
            .arg(table(db, u"SectionLog"), table(db, u"SessionLog"), table(db, u"Competitors"));
    QSqlQuery query = runQuery(db, sql, {sessionCode, section});
    QList<SectorTimeRow> rows;
    while (query.next()) {
        rows.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString(),
                     query.value(3).toLongLong(), query.value(4).toLongLong(), query.value(5).toLongLong(),
                     query.value(6).toLongLong(), query.value(7).toString()});
    }
    return rows;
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
                       "AND SectionTime > 0 AND Lap >= 1 AND TrackStatus = 'G' ORDER BY SectionTime")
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
