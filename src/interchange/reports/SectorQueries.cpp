/*
 * Reads one session's logged section times and turns them into report rows and averages.
 * SectorTimeLog loads whole logs and joins them in memory, after which rows() needs no database.
 * SectorCarList and SectorAverages instead leave filtering and sorting to SQL: the first gives the
 * cars, the second runs two queries for each of them and averages the times in integers. A refused
 * query or an unknown table leaves either path as a ReportQueryError.
 */
#include "SectorQueries.h"

#include "storage/DbConnection.h"
#include "storage/DbReader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

// A prepared query of a report; throws with the database's message.
QSqlQuery prepareQuery(DbConnection &db, const QString &sql)
{
    QSqlQuery query(db.database());
    // Rows are read once from first to last, so Qt need not keep those already passed.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw ReportQueryError(query.lastError().text());
    return query;
}

// Runs a prepared query with its values bound in order.
void runQuery(QSqlQuery &query, const QVariantList &values)
{
    // Values are bound by position from 0, so their order must be that of the question marks in
    // the SQL.
    for (qsizetype k = 0; k < values.size(); ++k)
        query.bindValue(int(k), values[k]);
    if (!query.exec())
        throw ReportQueryError(query.lastError().text());
}

// The result stands before its first row; the caller starts with next().
QSqlQuery runQuery(DbConnection &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = prepareQuery(db, sql);
    runQuery(query, values);
    return query;
}

// A table name cannot be bound as a value, so it goes into the SQL text in the form the connection
// gives; an empty name is stopped here before it makes a broken statement.
QString table(DbConnection &db, QStringView name)
{
    const QString qualified = db.qualifiedName(name);
    if (qualified.isEmpty())
        throw ReportQueryError(QStringLiteral("The session database has no table %1.").arg(name));
    return qualified;
}

} // namespace

// Joins in three passes: laps by car and lap number, engines by car and class, then the section
// log, whose rows look up both. The first two must be complete before the third starts.
SectorTimeLog::SectorTimeLog(DbConnection &db, const QString &sessionCode, const QStringList &sections)
{
    struct LoggedLap
    {
        qint64 lapTime = 0;
        qint64 lapTow = 0;
        int carClass = 0;
    };
    // Each text the logs hold, numbered once by its bytes: the rows are compared and kept as numbers, as
    // SQL compares texts byte for byte.
    QHash<QByteArray, int> numbers;
    const auto numberOf = [&](QByteArrayView bytes) {
        // The lookup wraps the reader's bytes without a copy; only a new text is stored with bytes
        // of its own. The number is the text's index in m_texts: the first gets 0, the next new
        // one 1, and a repeat its old number.
        const auto found = numbers.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (found != numbers.cend())
            return *found;
        m_texts.append(QString::fromUtf8(bytes));
        return numbers[bytes.toByteArray()] = int(m_texts.size()) - 1;
    };
    // Checked after each loop, so that a log cut short by an error is not taken for a whole one.
    const auto failed = [](const DbReader &reader) {
        if (!reader.error().isEmpty())
            throw ReportQueryError(reader.error());
    };
    // The whole logs, each in one pass in the order it was written ("+" keeps SQLite from reading them
    // through an index, which would seek every row). NULLs join nothing, as in SQL.
    QHash<std::pair<int, qint64>, QList<LoggedLap>> laps; // by car and lap number
    DbReader lapRows(db,
                     QStringLiteral("SELECT Number, Laps, LapTime, MinGapOnStraights, Class FROM %1 WHERE "
                                    "+SessionCode = ?")
                         .arg(table(db, u"SessionLog")),
                     {sessionCode});
    while (lapRows.next()) {
        if (lapRows.isNull(0) || lapRows.isNull(1) || lapRows.isNull(4))
            continue;
        // A lap logged more than once keeps each of its rows, and each later meets the section
        // times.
        laps[{numberOf(lapRows.bytes(0)), lapRows.integer(1)}].append(
            {lapRows.integer(2), lapRows.integer(3), numberOf(lapRows.bytes(4))});
    }
    failed(lapRows);
    QHash<std::pair<int, int>, QList<int>> engines; // by car and class
    DbReader entries(db,
                     QStringLiteral("SELECT Number, Class, Engine FROM %1 WHERE SessionCode = ? ORDER BY IDX")
                         .arg(table(db, u"Competitors")),
                     {sessionCode});
    while (entries.next()) {
        // Only the car and class must be present to join; an entry without an engine still counts.
        if (!entries.isNull(0) && !entries.isNull(1))
            engines[{numberOf(entries.bytes(0)), numberOf(entries.bytes(1))}].append(
                numberOf(entries.bytes(2)));
    }
    failed(entries);
    QHash<int, std::vector<Time> *> chosen; // by the section's text
    for (const QString &section : sections)
        chosen.insert(numberOf(section.toUtf8()), &m_times[section]);
    DbReader times(
        db,
        QStringLiteral("SELECT Section, Number, Lap, Driver, SectionTime, GapOnTrack FROM %1 WHERE "
                       "+SessionCode = ? AND +SectionTime > 0 AND +Lap > 0")
            .arg(table(db, u"SectionLog")),
        {sessionCode});
    while (times.next()) {
        if (times.isNull(0) || times.isNull(1))
            continue;
        std::vector<Time> *into = chosen.value(numberOf(times.bytes(0)));
        // Times of sections not asked for are dropped before any lap is looked up.
        if (!into)
            continue;
        const int car = numberOf(times.bytes(1));
        const qint64 lap = times.integer(2);
        const auto logged = laps.constFind({car, lap});
        if (logged == laps.cend())
            continue;
        const int driver = numberOf(times.bytes(3));
        // The class comes from the logged lap, not from the section log. A lap logged twice, with
        // two entries in its class, gives four rows for one section time; a class without an entry
        // gives none.
        for (const LoggedLap &l : *logged) {
            for (const int engine : engines.value({car, l.carClass}))
                into->push_back(
                    {times.integer(4), times.integer(5), l.lapTime, l.lapTow, lap, car, driver, engine});
        }
    }
    failed(times);
    // Read in the order they were written: a stable sort keeps equal times in that order.
    for (std::vector<Time> &rows : m_times) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Time &a, const Time &b) { return a.sectionTime < b.sectionTime; });
    }
}

QList<SectorTimeRow> SectorTimeLog::rows(const QString &section) const
{
    QList<SectorTimeRow> rows;
    const auto found = m_times.constFind(section);
    if (found == m_times.cend())
        return rows;
    rows.reserve(qsizetype(found->size()));
    for (const Time &t : *found) {
        rows.append({m_texts[t.car], int(t.lap), m_texts[t.driver], t.lapTime, t.lapTow, t.sectionTime, t.tow,
                     m_texts[t.engine]});
    }
    return rows;
}

// Each call reads the whole logs again; for several sections, build one SectorTimeLog and ask it
// for each.
QList<SectorTimeRow> SectorTimeRows(DbConnection &db, const QString &sessionCode, const QString &section)
{
    return SectorTimeLog(db, sessionCode, {section}).rows(section);
}

QList<SectorCar> SectorCarList(DbConnection &db, const QString &sessionCode, bool byDriver)
{
    // The flag changes only the order: rows are distinct by number, driver and class together in
    // both cases.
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
        // The number is not limited to count here; AverageOfBest does that. "2.5" is no whole
        // number and gives 1.
        const int laps = lapsText.trimmed().toInt(&ok);
        return ok ? laps : 1;
    }
    // "50%" of 5 times is 2.5 and gives 2, of 7 times 3.5 and gives 4. A small share can give 0,
    // as "10%" of 4 does, and then there is no average.
    const double percent = QString(lapsText).remove(u'%').trimmed().toDouble(&ok);
    // nearbyint rounds halves to even in the default rounding mode.
    return ok ? int(std::nearbyint(count * percent / 100)) : 1;
}

// The times must come in ascending order, as the first n are taken for the best.
std::optional<qint64> AverageOfBest(const QList<qint64> &sortedTimes, int n)
{
    // A negative n counts as 0, and leaving on 0 also keeps the division below from dividing by
    // zero.
    const qint64 count = std::min<qint64>(std::max(n, 0), sortedTimes.size());
    if (count == 0)
        return std::nullopt;
    qint64 sum = 0;
    for (qint64 k = 0; k < count; ++k)
        sum += sortedTimes[k];
    const qint64 quotient = sum / count;
    // Comparing twice the remainder with the count rounds without floating point: 10 and 11 sum to
    // 21, a tie that stays at the even 10; 11 and 12 sum to 23, a tie that goes up to 12. This
    // relies on times not being negative.
    const qint64 twiceRest = 2 * (sum % count);
    if (twiceRest > count || (twiceRest == count && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

// The result has one element for each car in the order of `cars`, so the two lists match by index;
// a car without times keeps its place with an empty average.
QList<SectorAverage> SectorAverages(DbConnection &db, const QString &sessionCode,
                                    const QList<SectorCar> &cars, const QString &section,
                                    const QString &lapsText, bool byDriver)
{
    // The ascending order here is what AverageOfBest relies on.
    const QString timesSql =
        QStringLiteral("SELECT SectionTime FROM %1 WHERE SessionCode = ? AND Number = ?%2 AND Section = ? "
                       "AND SectionTime > 0 AND Lap >= 1 AND TrackStatus = 'G' ORDER BY SectionTime")
            .arg(table(db, u"SectionLog"), byDriver ? QStringLiteral(" AND Driver = ?") : QString());
    const QString engineSql =
        QStringLiteral("SELECT Engine FROM %1 WHERE SessionCode = ? AND Number = ? ORDER BY IDX LIMIT 1")
            .arg(table(db, u"Competitors"));
    // Both statements are prepared once and only bound anew for each car.
    QSqlQuery times = prepareQuery(db, timesSql);
    QSqlQuery engine = prepareQuery(db, engineSql);
    QList<SectorAverage> averages;
    averages.reserve(cars.size());
    QList<qint64> sorted;
    for (const SectorCar &car : cars) {
        // The driver, when asked for, has to go between car and section, where its placeholder
        // stands.
        QVariantList values = {sessionCode, car.car};
        if (byDriver)
            values.append(car.driver);
        values.append(section);
        runQuery(times, values);
        sorted.clear();
        while (times.next())
            sorted.append(times.value(0).toLongLong());
        // The car's first entry by IDX decides the engine, whatever its class, unlike in
        // SectorTimeLog.
        runQuery(engine, {sessionCode, car.car});
        // A percentage is taken of this car's own number of times, not of a number common to all.
        averages.append({AverageOfBest(sorted, AveragedLapCount(lapsText, int(sorted.size()))),
                         engine.next() ? engine.value(0).toString() : QString()});
    }
    return averages;
}
