/*
 * Measures how fast Lap, Results, LineCrossing and SectionTime records get from bridge text into
 * the databases, and what single main-thread steps cost on a loaded 24-hour session. The two write
 * benchmarks hand generated text to a SessionRecordBridge untimed, let processAll work it off
 * through the dispatcher, and compare the time with plain SQLite statements. The two step
 * benchmarks load the session once and then update one car after another. They all work on the
 * global live model, so the write benchmarks reset it before each run.
 */
#include "bridge/BridgeClient.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeLapRecords.h"
#include "bridge/BridgeModelSnapshot.h"
#include "bridge/BridgeResultsRecords.h"
#include "bridge/BridgeSessionRecords.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/RecordWriting.h"
#include "bridge/UpdateLineCrossing.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "support/EnduranceSession.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int Cars = 60;
constexpr int LapsPerCar = 50;
// Lines per transaction in the baselines, where a line stands for one bridge record.
constexpr int BatchLines = 2000;
// The RunId written into each generated record; the bridge below follows the same run, so the two
// must stay equal.
constexpr qint64 Run = 812;

// A lap time that differs by car and repeats every seven laps: car 1 on lap 8 gets 83000000 +
// 10000 + 1000 = 83011000, or 83.011 s.
qint64 lapMicroseconds(int car, int lap)
{
    return 83000000 + car * 10000 + lap % 7 * 1000;
}

// The followed run's session records on the thread's connections; `withSession` also logs them into a
// session database as the main program's does.
struct SessionRecordBridge : RecordBridge
{
    explicit SessionRecordBridge(bool withSession = false)
        : RecordBridge(withSession)
    {
        // Takes the live model as it stands at this moment, so a caller sets up the globals, such
        // as the session code, before constructing the bridge.
        if (withSession)
            client.publishModel(BridgeModelSnapshot::fromLiveModel());
        client.setThreadDatabases(own.get(), nullptr);
        client.state().activeRunId = Run;
        records = std::make_unique<BridgeSessionRecords>(client, nullptr, BridgeSessionRecords::Hooks{});
        own->refresh();
    }
    // The records arrive, waiting for the message thread.
    void follow(const QString &text) { client.instream.append(text); }

    // Built on the base's client; as a member of the derived class it is destroyed before that
    // client.
    std::unique_ptr<BridgeSessionRecords> records;
};

// The message thread's work until every record that arrived is written.
void processAll(RecordBridge &bridge)
{
    // The call in the condition does all the work, and its result decides whether another batch
    // follows, so the body stays empty.
    while (bridge.client.dispatcher().ProcessOdranBridgeMessage(1)) {
    }
}

// A Lap and a Results record per car and lap, CR LF ended, as the timing bridge sends them.
const QString &recordText()
{
    // Built once and kept, 3000 pairs or 6000 lines in all. The first call comes from the untimed
    // set-up, so generating the text does not count.
    static const QString text = [] {
        QString all;
        int id = 0;
        for (int lap = 1; lap <= LapsPerCar; ++lap)
            for (int car = 1; car <= Cars; ++car) {
                const qint64 time = lapMicroseconds(car, lap);
                // The arguments must follow the numbers of the markers, as each arg() fills the
                // lowest one left; %4 serves both LapCount and LeaderLap. The elapsed time is this
                // lap's time multiplied by the lap number, not a sum of laps: car 1 on lap 8 gets
                // 83.011 * 8 = "664.0880".
                all += QStringLiteral(
                           "+GaskornSchema.Types.Lap:{\"Id\":%1,\"RunId\":%2,\"CarNo\":\"%3\","
                           "\"LapCount\":%4,\"LapTime\":%5,\"ElapsedTime\":\"%6\",\"LeaderLap\":%4,"
                           "\"FlagState\":0,\"TrackState\":0,\"Pit\":false,\"TowLap\":false,"
                           "\"Diff\":{\"Laps\":0,\"Time\":%7},\"Gap\":{\"Laps\":0,\"Time\":1000}}\r\n")
                           .arg(++id)
                           .arg(Run)
                           .arg(car)
                           .arg(lap)
                           .arg(time)
                           .arg(double(time) * lap / 1e6, 0, 'f', 4)
                           .arg(car * 1000);
                // The Id depends on the car alone, 1001 to 1060, so after lap 1 each record
                // repeats a known result with new values. The rank is the car number.
                all += QStringLiteral(
                           "+GaskornSchema.Types.Results:{\"Id\":%1,\"RunId\":%2,\"CarNo\":\"%3\","
                           "\"Rank\":%3,\"Laps\":%4,\"TotalTime\":%5,\"Status\":\"Active\","
                           "\"BestLap\":{\"Time\":%6,\"Number\":1},\"LastLap\":{\"Time\":%6},"
                           "\"Diff\":{\"Laps\":0,\"Time\":%7},\"Gap\":{\"Laps\":0,\"Time\":1000}}\r\n")
                           .arg(1000 + car)
                           .arg(Run)
                           .arg(car)
                           .arg(lap)
                           .arg(time * lap)
                           .arg(time)
                           .arg(car * 1000);
            }
        return all;
    }();
    return text;
}

// The same rows with plain prepared statements: a Lap row inserted per lap, the car's Results row updated
// by its remembered rowid, a transaction per 2000 lines.
double baselineSeconds()
{
    // Measured on the first call and remembered for the process. Creating the database and
    // preparing the statements happen before the clock starts; the last commit is inside the time.
    static const double seconds = [] {
        BaselineDatabase baseline;
        sqlite3 *db = baseline.db();
        // The sixteen columns are bound by position below, so a change of their order here needs
        // the same change there.
        sqlite3_stmt *lapRow =
            baseline.prepare("INSERT INTO \"Lap\" (\"Id\",\"RunId\",\"CarNo\",\"ElapsedTime\",\"LapTime\","
                             "\"LapCount\",\"LeaderLap\",\"Pit\",\"FlagState\",\"TrackState\",\"TowLap\","
                             "\"LapState\",\"DiffTime\",\"DiffLaps\",\"GapTime\",\"GapLaps\") "
                             "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // Inserts a bare row with its Id; the update that follows at once fills the other columns,
        // so the first lap and later laps share one statement.
        sqlite3_stmt *resultsInsert = baseline.prepare("INSERT INTO \"Results\" (\"Id\") VALUES (?)");
        sqlite3_stmt *resultsUpdate =
            baseline.prepare("UPDATE \"Results\" SET \"RunId\"=?,\"CarNo\"=?,\"Rank\"=?,\"Laps\"=?,"
                             "\"TotalTime\"=?,\"Status\"=?,\"BestLapTime\"=?,\"BestLap\"=?,\"LastLapTime\"=?,"
                             "\"GapTime\"=?,\"GapLaps\"=?,\"DiffTime\"=?,\"DiffLaps\"=?,\"LapsSincePit\"=? "
                             "WHERE \"IDX\"=?");
        const auto run = BaselineDatabase::run;
        // Indexed by car number from 1, hence the extra slot. Zero means that the car has no row
        // yet, as SQLite numbers the rows of an empty table from 1.
        sqlite3_int64 resultsRows[Cars + 1] = {};
        const double start = ThreadSeconds();
        int lines = 0;
        int id = 0;
        baseline.exec("BEGIN");
        for (int lap = 1; lap <= LapsPerCar; ++lap)
            for (int car = 1; car <= Cars; ++car) {
                const QByteArray number = QByteArray::number(car);
                const qint64 time = lapMicroseconds(car, lap);
                const QByteArray elapsed = QByteArray::number(double(time) * lap / 1e6, 'f', 4);
                // SQLite counts parameters from 1, so the index is raised before each use.
                int i = 0;
                sqlite3_bind_int(lapRow, ++i, ++id);
                sqlite3_bind_int64(lapRow, ++i, Run);
                // SQLITE_STATIC makes SQLite keep the pointer without copying. `number` and
                // `elapsed` therefore have to live until the statement has run, and each text is
                // bound anew before the next step.
                sqlite3_bind_text(lapRow, ++i, number.constData(), int(number.size()), SQLITE_STATIC);
                sqlite3_bind_text(lapRow, ++i, elapsed.constData(), int(elapsed.size()), SQLITE_STATIC);
                sqlite3_bind_int64(lapRow, ++i, time);
                for (int value : {lap, lap, 0, 0, 0, 0})
                    sqlite3_bind_int(lapRow, ++i, value);
                sqlite3_bind_text(lapRow, ++i, "T", 1, SQLITE_STATIC);
                for (qint64 value : {qint64(car * 1000), qint64(0), qint64(1000), qint64(0)})
                    sqlite3_bind_int64(lapRow, ++i, value);
                run(lapRow);
                if (resultsRows[car] == 0) {
                    sqlite3_bind_int(resultsInsert, 1, 1000 + car);
                    run(resultsInsert);
                    resultsRows[car] = sqlite3_last_insert_rowid(db);
                }
                i = 0;
                sqlite3_bind_int64(resultsUpdate, ++i, Run);
                sqlite3_bind_text(resultsUpdate, ++i, number.constData(), int(number.size()), SQLITE_STATIC);
                sqlite3_bind_int(resultsUpdate, ++i, car);
                sqlite3_bind_int(resultsUpdate, ++i, lap);
                // Microseconds become units of 0.0001 s: for car 1 on lap 8, 83011000 * 8 / 100 =
                // 6640880. The generated times are multiples of 1000, so the division loses
                // nothing.
                sqlite3_bind_int64(resultsUpdate, ++i, time * lap / 100);
                sqlite3_bind_text(resultsUpdate, ++i, "Active", 6, SQLITE_STATIC);
                // Fills parameters 7 to 15; the last one is the remembered row for the WHERE
                // clause.
                for (qint64 value : {time / 100, qint64(1), time / 100, qint64(car * 10), qint64(0),
                                     qint64(10), qint64(0), qint64(lap), resultsRows[car]})
                    sqlite3_bind_int64(resultsUpdate, ++i, value);
                run(resultsUpdate);
                lines += 2;
                // Each pass counts two lines, so a commit comes after every 1000 pairs. The 6000
                // lines commit at 2000, 4000 and 6000, and the COMMIT after the loops ends the
                // empty transaction opened last.
                if (lines % BatchLines == 0)
                    baseline.exec("COMMIT; BEGIN");
            }
        baseline.exec("COMMIT");
        return ThreadSeconds() - start;
    }();
    return seconds;
}

// Lap and Results records decoded by the message thread's dispatcher and written to a fresh bridge
// database through the thread's own connection, a transaction per batch.
void BM_LapAndResultsRecordsWritten(benchmark::State &state)
{
    // The baseline is an argument, so it is measured before the loop starts. A run holds 2 * 60 *
    // 50 = 6000 records.
    MeasureRecordWrites(
        state, baselineSeconds(), 2.0 * Cars * LapsPerCar,
        [] {
            // The model is global to the process; without the reset a run would start from what an
            // earlier run or benchmark left in it.
            ResetModelGlobals();
            auto bridge = std::make_unique<SessionRecordBridge>();
            bridge->follow(recordText());
            return bridge;
        },
        processAll);
}

// Pairs of records, so the text holds 12000 lines.
constexpr int Crossings = 6000;

// A LineCrossing and a SectionTime record per car and line, CR LF ended, as the timing bridge sends them.
const QString &crossingText()
{
    static const QString text = [] {
        QString all;
        for (int i = 1; i <= Crossings; ++i) {
            // The cars take turns and a full round lasts 10 s. At i = 60 car 1 crosses at 10 s
            // with LapCount 1, while car 60 at i = 59 still has LapCount 0.
            const int car = 1 + i % Cars;
            const double seconds = 10.0 * i / Cars;
            // The same moment appears twice, as seconds in text and as ticks of 100 ns: 10 s gives
            // "10.0000" and 100000000.
            all += QStringLiteral(
                       "+GaskornSchema.Types.LineCrossing:{\"Id\":%1,\"RunId\":%2,\"CarNo\":\"%3\","
                       "\"LoopId\":1,\"ElapsedTime\":\"%4\",\"LineCrossingTimeTicks\":%5,"
                       "\"LineCrossingType\":0,\"TrackState\":0,\"IsInPit\":false,\"LapCount\":%6}\r\n")
                       .arg(i)
                       .arg(Run)
                       .arg(car)
                       .arg(seconds, 0, 'f', 4)
                       .arg(qint64(seconds * 1e7))
                       .arg(i / Cars);
            // ExitTime counts microseconds here, so 10 s gives 10000000, unlike the ticks of the
            // crossing record. The section time varies only in its last two digits.
            all += QStringLiteral("+GaskornSchema.Types.SectionTime:{\"Id\":%1,\"RunId\":%2,\"CarNo\":\"%3\","
                                  "\"SectionId\":1,\"ElapsedTime\":\"%4\",\"ExitTime\":%5,\"Time\":%6,"
                                  "\"LapCount\":%7}\r\n")
                       .arg(i)
                       .arg(Run)
                       .arg(car)
                       .arg(seconds, 0, 'f', 4)
                       .arg(qint64(seconds * 1e6))
                       .arg(20000000 + i % 100)
                       .arg(i / Cars);
        }
        return all;
    }();
    return text;
}

// The same four rows per pair with plain prepared inserts into one file, a transaction per 2000 lines.
double crossingBaselineSeconds()
{
    static const double seconds = [] {
        BaselineDatabase baseline;
        // The bridge tables already exist in the baseline's file; the two log tables are added,
        // without column types, so that all four inserts share one connection and one transaction.
        baseline.exec(
            "CREATE TABLE CrossingLog (SessionCode, Number, TimeLine, Source, ElapsedTime, TOD, "
            "TrackStatus, CrossingStatus, Lap, LeaderLap, TimeStamp);"
            "CREATE TABLE SectionLog (SessionCode, Number, Section, ElapsedTime, TOD, SectionTime, Lap, "
            "Status, TrackStatus, GapOnTrack, PriorCar, OT_Status)");
        const char *sql[4] = {
            "INSERT INTO \"LineCrossing\" (\"Id\",\"RunId\",\"CarNo\",\"LoopId\",\"ElapsedTime\","
            "\"LineCrossingTimeTicks\",\"LineCrossingType\",\"TrackState\",\"IsInPit\",\"Resend\","
            "\"LapCount\","
            "\"FlagState\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
            "INSERT INTO CrossingLog VALUES (?,?,?,?,?,?,?,?,?,?,?)",
            "INSERT INTO \"SectionTime\" (\"Id\",\"SectionId\",\"RunId\",\"ResultId\",\"ElapsedTime\","
            "\"EntryTime\",\"ExitTime\",\"Time\",\"SectionSpeed\",\"LapCount\",\"LeaderLap\",\"FlagState\","
            "\"TrackState\",\"TireType\",\"Resend\",\"CarNo\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            "INSERT INTO SectionLog VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"};
        sqlite3_stmt *statements[4] = {};
        for (int i = 0; i < 4; ++i)
            statements[i] = baseline.prepare(sql[i]);
        // Parameters per statement, in the order of `sql`. A column added to a statement has to be
        // counted here too, or it stays unbound and is written as NULL.
        const int columns[4] = {12, 11, 16, 12};
        const double start = ThreadSeconds();
        baseline.exec("BEGIN");
        for (int i = 1; i <= Crossings; ++i) {
            const QByteArray number = QByteArray::number(1 + i % Cars);
            for (int k = 0; k < 4; ++k) {
                sqlite3_stmt *statement = statements[k];
                // The values are filler that only gives each row a realistic width: parameter 3 is
                // text in all four statements, whatever its column, and the others get i * c, so
                // 28 for i = 7 and c = 4.
                for (int c = 1; c <= columns[k]; ++c) {
                    if (c == 3)
                        sqlite3_bind_text(statement, c, number.constData(), int(number.size()),
                                          SQLITE_STATIC);
                    else
                        sqlite3_bind_int64(statement, c, qint64(i) * c);
                }
                BaselineDatabase::run(statement);
            }
            // Each pass stands for two records, so 1000 passes make one batch of 2000 lines, which
            // is 4000 rows here.
            if (i % (BatchLines / 2) == 0)
                baseline.exec("COMMIT; BEGIN");
        }
        baseline.exec("COMMIT");
        return ThreadSeconds() - start;
    }();
    return seconds;
}

// LineCrossing and SectionTime records of the followed run with their bridge rows and their LineCrossingLog
// and SectionLog rows on the thread's session connection.
void BM_CrossingAndSectionRecordsWritten(benchmark::State &state)
{
    MeasureRecordWrites(
        state, crossingBaselineSeconds(), 2.0 * Crossings,
        [] {
            ResetModelGlobals();
            // Set after the reset, which comes first, and before the bridge is made, because its
            // constructor takes the snapshot of the live model.
            LiveSessionInfo.SessionCode = QStringLiteral("R1");
            auto bridge = std::make_unique<SessionRecordBridge>(true);
            // The generated records refer to LoopId 1 and SectionId 1; these rows give those Ids a
            // name before any record is processed.
            bridge->bridge.displayOdranDB().table(u"Loop").insert({{"Id", 1}, {"Name", "SF"}});
            bridge->bridge.displayOdranDB().table(u"Section").insert({{"Id", 1}, {"Name", "S1"}});
            bridge->follow(crossingText());
            return bridge;
        },
        processAll);
}

// The main thread's Lap and Results steps on the 24-hour race: each car's next lap, its lap log row on the
// main connection and its results merge. No step may walk the whole session.
void BM_LapAndResultsStepsOnEnduranceSession(benchmark::State &state)
{
    // Declared before the database so that it is destroyed after it, and the folder is removed
    // only once the database object is gone.
    QTemporaryDir dir;
    SessionDatabase database(SessionDatabaseSettings::forProgram(dir.path() + QStringLiteral("/Databases")));
    QString error;
    if (!LoadEnduranceSession(database, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    BridgeLapLog log(&database);
    int car = 0;
    qint64 steps = 0;
    for (auto _ : state) {
        // A reference into the live model, so the lap is built from the car's present state. The
        // cars take turns, which spreads the steps over the whole field.
        TCompetitorInfo &c = LiveCompetitors[car];
        car = (car + 1) % int(LiveCompetitors.size());
        TLapTimes lap;
        // The new lap continues the car's last one: a car with 10 laps gets lap 11, and its
        // elapsed time grows by exactly the lap time.
        lap.Lap = c.Laps + 1;
        lap.LapTime = 1000000;
        lap.ElapsedTime = c.ElapsedTime + lap.LapTime;
        lap.TrackStatus = QStringLiteral("G");
        lap.LapStatus = QStringLiteral("T");
        UpdateLap(c.Number, lap, log);
        ResultsRecord results;
        results.values.Number = c.Number;
        results.values.Laps = lap.Lap;
        results.values.ElapsedTime = lap.ElapsedTime;
        // A car without a rank counts as first, so the record carries a rank of at least 1.
        results.values.Rank = c.Rank > 0 ? c.Rank : 1;
        // Marks the four values filled in above; Number goes with the CarNo mark.
        for (ResultsMember m :
             {ResultsMember::CarNo, ResultsMember::Laps, ResultsMember::TotalTime, ResultsMember::Rank})
            results.mark(m);
        UpdateResults(results);
        ++steps;
    }
    // Each iteration makes a lap step and a results step, so 2000 iterations count as 4000.
    state.counters["steps"] = double(steps) * 2;
}

// The main thread's crossing step on the 24-hour race: crossings in time order at the start/finish line,
// each placed at the end of its line's list without a walk.
void BM_CrossingStepsOnEnduranceSession(benchmark::State &state)
{
    QTemporaryDir dir;
    SessionDatabase database(SessionDatabaseSettings::forProgram(dir.path() + QStringLiteral("/Databases")));
    QString error;
    // The timelines are looked at only when loading succeeded; an empty error text below therefore
    // points to a track without timelines.
    if (!LoadEnduranceSession(database, &error) || Track.TimeLines.isEmpty()) {
        state.SkipWithError(error.isEmpty() ? "no timelines" : qPrintable(error));
        return;
    }
    // A negative index falls back to the first timeline, which exists after the check above.
    const int line = std::max(Track.ControlLineIndex, 0);
    qint64 elapsed = 0;
    // Starts from the latest crossing on any line, so each new one is later than all that were
    // loaded.
    for (const TLineCrossings &l : TimelineCrossings)
        elapsed = std::max(elapsed, qint64(l.LastElapsedTime));
    int car = 0;
    for (auto _ : state) {
        TCompetitorInfo &c = LiveCompetitors[car];
        car = (car + 1) % int(LiveCompetitors.size());
        TCrossingInfo crossing;
        crossing.Number = c.Number;
        crossing.TimeLine = Track.TimeLines[line].Name;
        // Advances the shared clock and stores it in one step. It moves with every crossing, not
        // per car, which keeps the crossings of different cars in time order.
        crossing.ElapsedTime = elapsed += 10000;
        // One second after the car's previous stamp, written as a fraction of a day.
        crossing.TimeStamp = c.LastCrossingStamp + 1.0 / 86400;
        crossing.Lap = std::max(c.CrossingLap, 1);
        UpdateLineCrossing(crossing, true, 46146.5);
    }
}

} // namespace

BENCHMARK(BM_LapAndResultsRecordsWritten)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CrossingAndSectionRecordsWritten)->Unit(benchmark::kMillisecond)->Iterations(3);
// The count is fixed because each step changes the session the next one works on; with a varying
// count, runs would not do the same work.
BENCHMARK(BM_LapAndResultsStepsOnEnduranceSession)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_CrossingStepsOnEnduranceSession)->Unit(benchmark::kMicrosecond)->Iterations(2000);
