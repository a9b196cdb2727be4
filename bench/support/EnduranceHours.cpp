/*
 * Sets the kept race back to the end of an earlier hour, in two forms that share one tick limit.
 * The database form copies the kept file, deletes later rows by SQL, and leaves the compacted
 * result beside the kept race for other programs to read. The live form shortens the lists of each
 * car in the global model, derives the standings from what is left, and then rebuilds the orders.
 * The live form works in place and cannot be undone, so a later hour needs the race loaded again.
 */
#include "support/EnduranceHours.h"

#include "session/BestTimeOrders.h"
#include "session/CompetitorOrder.h"
#include "session/ModelGlobals.h"
#include "session/RunningOrder.h"
#include "support/EnduranceSession.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {

QAtomicInt connectionCounter;

// Leaves out what was logged after `limit` ticks, then sets each car's standings row to its last lap left.
QStringList cutStatements(qint64 limit)
{
    const QString end = QString::number(limit);
    // Fills both sides of the UPDATE through %1, so columns and values stay paired.
    const QString standings = QStringLiteral(
        "Rank, Laps, ElapsedTime, TOD, LapTime, LapStatus, FastTime, FastLap, OverallRank, OverallBestTime, "
        "TrackStatus, PitStops, LastPitLap, LapsLed");
    // The order matters: LastLap is built after SessionLog is trimmed, so it holds the last lap
    // left. With 30 laps left, telemetry stays up to lap 31, the lap under way, but pit stops only
    // up to lap 30. A car with no lap left counts as 0 and its Session row is not touched.
    return {
        QStringLiteral("DELETE FROM SessionLog WHERE ElapsedTime > ") + end,
        QStringLiteral("DELETE FROM SectionLog WHERE ElapsedTime > ") + end,
        QStringLiteral("DELETE FROM LineCrossingLog WHERE ElapsedTime > ") + end,
        QStringLiteral("DELETE FROM Stints WHERE StartTime > ") + end,
        QStringLiteral("DELETE FROM FlagTimes WHERE ElapsedTime > ") + end,
        QStringLiteral(
            "CREATE TEMP TABLE LastLap AS SELECT Number, MAX(Laps) AS Laps FROM SessionLog GROUP BY Number"),
        QStringLiteral("DELETE FROM Telemetry WHERE Lap > 1 + COALESCE((SELECT Laps FROM temp.LastLap WHERE "
                       "LastLap.Number = Telemetry.Car), 0)"),
        QStringLiteral("DELETE FROM PitStops WHERE Lap > COALESCE((SELECT Laps FROM temp.LastLap WHERE "
                       "LastLap.Number = PitStops.Number), 0)"),
        QStringLiteral("UPDATE Session SET (%1) = (SELECT %1 FROM SessionLog L WHERE L.SessionCode IS "
                       "Session.SessionCode AND L.Number = Session.Number ORDER BY L.Laps DESC LIMIT 1) "
                       "WHERE Number IN (SELECT Number FROM temp.LastLap)")
            .arg(standings),
    };
}

// Cuts a copy of the kept database at `limit` ticks and writes it compacted to `target`.
bool cutDatabase(const QString &kept, qint64 limit, const QString &target, QString *error)
{
    const QString work = target + QStringLiteral(".work");
    QFile::remove(work);
    // VACUUM INTO refuses a target that already has content.
    QFile::remove(target);
    if (!QFile::copy(kept, work)) {
        *error = QStringLiteral("cannot copy ") + kept;
        return false;
    }
    const QString name = QStringLiteral("tt_bench_cut_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    bool ok = true;
    {
        // The inner scope destroys the connection and query objects before removeDatabase(), which
        // needs the name to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(work);
        ok = db.open();
        QSqlQuery query(db);
        QStringList statements = cutStatements(limit);
        // One transaction spares a disk sync per statement. After a failure the remaining
        // statements, COMMIT included, are skipped.
        statements.prepend(QStringLiteral("BEGIN"));
        statements.append(QStringLiteral("COMMIT"));
        for (const QString &sql : std::as_const(statements)) {
            if (ok && !query.exec(sql)) {
                *error = sql + QStringLiteral(": ") + query.lastError().text();
                ok = false;
            }
        }
        if (ok) {
            // Runs after COMMIT, as SQLite does not vacuum inside a transaction.
            query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(target);
            if (!query.exec()) {
                *error = query.lastError().text();
                ok = false;
            }
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    QFile::remove(work);
    return ok;
}

QString makeOrReadDatabase(int hours)
{
    const QString kept = EnduranceDatabaseFile();
    if (kept.isEmpty())
        return {};
    QDir folder = QFileInfo(kept).dir();
    // The kept database lies in the "Databases" subfolder; the cut goes one level up.
    folder.cdUp();
    const QString file = folder.filePath(QStringLiteral("hour-%1.abs").arg(hours));
    if (QFile::exists(file))
        return file;
    // Benchmark programs started side by side cut it once: the others wait and read it.
    QLockFile lock(file + QStringLiteral(".lock"));
    // Zero means a lock is not taken for stale by its age, however long the cut lasts.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        return {};
    // Another program may have finished the file while this one waited for the lock.
    if (QFile::exists(file))
        return file;
    const QString partial = file + QStringLiteral(".partial");
    QString error;
    // The final name appears only by the rename, so the unlocked check above cannot meet a
    // half-written file.
    if (!cutDatabase(kept, EnduranceTicks(hours), partial, &error) || !QFile::rename(partial, file)) {
        std::fprintf(stderr, "the race at hour %d could not be made: %s\n", hours, qPrintable(error));
        QFile::remove(partial);
        return {};
    }
    return file;
}

// The car's standings as they stood at its lap `last`: the lap's own figures, its best lap among the laps
// kept, the pit stops and stints begun by then (the last one running again).
void cutStandings(TCompetitorInfo &car, int last, qint64 limit)
{
    // With `last` 0 this is entry 0, so the list must hold at least that entry.
    const TLapTimes &lap = car.LapList[last];
    car.Laps = last;
    car.CrossingLap = last + 1;
    car.ElapsedTime = lap.ElapsedTime;
    car.TOD = lap.TOD;
    car.LapTime = lap.LapTime;
    if (lap.Rank > 0)
        car.Rank = lap.Rank;
    car.FastLap = 0;
    car.FastTime = 0;
    for (int l = 1; l <= last; ++l) {
        const qint64 time = car.LapList[l].LapTime;
        // Laps without a time are passed over, and of equal times the earliest lap stays the best.
        if (time > 0 && (car.FastTime == 0 || time < car.FastTime)) {
            car.FastTime = time;
            car.FastLap = l;
        }
    }
    car.FastLapTimes = car.FastLap > 0 ? car.LapList[car.FastLap] : TLapTimes();
    qsizetype stops = 0;
    // Stops at the first later pit stop, so it relies on the list being in lap order.
    while (stops < car.PitStopList.size() && car.PitStopList[stops].Lap <= last)
        ++stops;
    car.PitStopList.setLength(stops);
    car.PitStops = stops;
    car.LastPitLap = stops > 0 ? car.PitStopList[stops - 1].Lap : 0;
    qsizetype stints = 0;
    while (stints < car.Stints.size() && car.Stints[stints].StartTime <= limit)
        ++stints;
    car.Stints.setLength(stints);
    // A stint begun by the limit but ended after it was still open then, so its end figures return
    // to 0.
    if (stints > 0 && car.Stints.last().EndTime > limit) {
        TStint &running = car.Stints.last();
        running.EndTime = 0;
        running.EndLap = 0;
        running.EndTOD = 0;
        running.EndRank = 0;
    }
}

} // namespace

qint64 EnduranceTicks(int hours)
{
    // Widened before multiplying, so the product is 64-bit: hour 1 is 3,600,000 ms times the ticks
    // per ms.
    return qint64(hours) * 3600 * 1000 * EnduranceConfig().ticksPerMs;
}

QString EnduranceDatabaseAtHour(int hours)
{
    static QHash<int, QString> made;
    const auto found = made.constFind(hours);
    if (found != made.cend())
        return *found;
    // An empty result is remembered too, so a failed cut is not tried again in this process.
    return made[hours] = makeOrReadDatabase(hours);
}

void CutLiveRaceAtHour(int hours)
{
    const qint64 limit = EnduranceTicks(hours);
    int leaderLaps = 0;
    for (TCompetitorInfo &car : LiveCompetitors) {
        int last = 0;
        for (int lap = 1; lap < car.LapList.size(); ++lap) {
            const qint64 elapsed = car.LapList[lap].ElapsedTime;
            if (elapsed > 0 && elapsed <= limit)
                last = lap;
        }
        // Entry 0 is no lap, so `last` laps need `last` + 1 entries.
        car.LapList.setLength(last + 1);
        cutStandings(car, last, limit);
        leaderLaps = std::max(leaderLaps, last);
    }
    // Keeps entry 0, the completed laps and the one under way: 30 leader laps leave entries 0 to
    // 31.
    if (LapOrderTable.size() > leaderLaps + 2)
        LapOrderTable.setLength(leaderLaps + 2);
    LiveSessionInfo.LeaderLap = leaderLaps + 1;
    LiveSessionInfo.ElapsedSeconds = double(hours) * 3600;
    // The orders the snapshot's load built are the last hour's: they follow the cut standings again.
    UpdateClassRank();
    BuildRunningOrder();
    SortByOverallBestTime();
}
