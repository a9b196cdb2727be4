/*
 * Fills one SQLite session file in a temporary folder with made-up rows and times how fast the
 * model is rebuilt from it. The first successful fillDatabase call builds the file for both
 * benchmarks, so each begins with that call and stops with an error if it fails. A whole restore
 * resets the model and reads the session; the phase benchmark does this once, then repeats the
 * per-car steps on the competitors it produced. A direct SQLite read of the lap rows serves as the
 * yardstick.
 */
#include "common/DataFolder.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "storage/RestoreContext.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionRestore.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

// A session file of 40 cars with 200 laps each (3 sections and 3 timelines per lap) restored whole, in
// milliseconds per restore; the lap and section phases also on their own, and the lap phase against plain
// SQLite reading the same rows car by car ("ratio": plain time over restore time).
namespace {

constexpr int Cars = 40;
constexpr int Laps = 200;
const QStringList Sections = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")};
const QStringList Timelines = {QStringLiteral("SF"), QStringLiteral("I1"), QStringLiteral("I2")};

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

SessionDatabase &database()
{
    // folder() finishes building before this static does, so it is destroyed later: the database
    // goes before its directory is removed.
    static SessionDatabase db(SessionSettingsIn(folder().path()));
    return db;
}

bool fillDatabase()
{
    // Set only at the very end, so a failed open leaves it false and the next benchmark tries
    // again.
    static bool filled = false;
    if (filled)
        return true;
    DataFolder = folder().path() + u'/';
    SessionDatabase &db = database();
    if (!db.OpenSessionDatabase(QStringLiteral("bench_race.abs"), true))
        return false;
    DbPass pass(db.connection());
    db.table(u"SessionInfo").insert({{"SessionCode", "R1"}, {"StartDateTime", 46000.5}, {"RunType", "R"},
                                     {"TrackLength", 1.5}, {"EventName", "Bench"}});
    int id = 0;
    for (const QString &name : Sections) {
        // The end wraps round: ID 2 runs from I2 to Timelines[(2 + 1) % 3], which is SF, so the
        // three sections close the lap.
        db.table(u"SectionInfo").insert({{"SessionCode", "R1"}, {"ID", id}, {"Name", name},
                                         {"Start", Timelines[id]}, {"End", Timelines[(id + 1) % 3]}});
        ++id;
    }
    DbTable competitors = db.table(u"Competitors");
    DbTable standings = db.table(u"Session");
    DbTable laps = db.table(u"SessionLog");
    DbTable sections = db.table(u"SectionLog");
    DbTable crossings = db.table(u"LineCrossingLog");
    for (int car = 1; car <= Cars; ++car) {
        const QString number = QString::number(car);
        const QString driver = QStringLiteral("Driver ") + number;
        competitors.insert({{"SessionCode", "R1"}, {"Number", number}, {"TransponderID", car},
                            {"FullName", driver}, {"Class", "PRO"}, {"StartPosition", car}});
        standings.insert({{"SessionCode", "R1"}, {"Number", number}, {"TransponderID", car}, {"Rank", car},
                          {"Laps", Laps}, {"FastLap", 12}, {"FastTime", 40000}, {"ElapsedTime", 8400000}});
    }
    // With laps outside and cars inside, one car's lap rows lie 40 apart in insertion order, and a
    // read car by car has to pick them out. This makes 8,000 laps, 24,000 sections and 24,000
    // crossings.
    for (int lap = 1; lap <= Laps; ++lap) {
        for (int car = 1; car <= Cars; ++car) {
            const QString number = QString::number(car);
            const QString driver = QStringLiteral("Driver ") + number;
            // Car 3 on lap 2 gets 2 * 42000 + 30 = 84030. The car part is at most 400, so laps
            // never overlap and cars end each lap in number order, matching Rank.
            const qint64 elapsed = qint64(lap) * 42000 + car * 10;
            laps.insert({{"SessionCode", "R1"}, {"Number", number}, {"TransponderID", car}, {"Laps", lap},
                         {"Rank", car}, {"LapTime", 42000 + car}, {"ElapsedTime", elapsed}, {"TOD", elapsed},
                         {"LapStatus", "T"}, {"TrackStatus", "G"}, {"Driver", driver},
                         {"GapOnTrack", 900}, {"MinGapOnStraights", 800}, {"TrackTemp", 31.5}});
            for (int s = 0; s < 3; ++s) {
                sections.insert({{"SessionCode", "R1"}, {"Number", number}, {"TransponderID", car}, {"Lap", lap},
                                 {"Section", Sections[s]}, {"SectionTime", 14000 + s}, {"ElapsedTime", elapsed},
                                 {"TrackStatus", "G"}, {"Status", "T"}});
                crossings.insert({{"SessionCode", "R1"}, {"Number", number}, {"TransponderID", car},
                                  {"Lap", lap}, {"TimeLine", Timelines[s]}, {"ElapsedTime", elapsed},
                                  {"TrackStatus", "G"}, {"CrossingStatus", "T"}});
            }
        }
    }
    filled = true;
    return true;
}

void restoreWhole()
{
    // The reset comes first, so TicksPerMs still holds the value set here when the restore begins.
    ResetModelGlobals();
    LiveSessionInfo.TicksPerMs = 1;
    RestoreProgress progress;
    RestoreSession(database(), progress, false, 0);
}

void BM_RestoreSession(benchmark::State &state)
{
    if (!fillDatabase()) {
        state.SkipWithError("cannot build the session file");
        return;
    }
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    for (auto _ : state)
        restoreWhole();
    // Shown as a rate, 8,000 laps times the iterations over the elapsed time: 5 iterations in 2
    // seconds give 20,000.
    state.counters["laps"] = benchmark::Counter(double(Cars) * Laps * state.iterations(), benchmark::Counter::kIsRate);
}

// Seconds of plain SQLite reading every lap row of each car, as the lap phase selects them.
double plainLapRead(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 0;
    sqlite3_stmt *statement = nullptr;
    // IS compares like = but also matches NULL with NULL. The statement is prepared before the
    // clock starts, so the timing covers binding, stepping and reading.
    sqlite3_prepare_v2(db,
                       "SELECT * FROM SessionLog WHERE SessionCode IS ? AND Number IS ? AND TransponderID IS ? "
                       "ORDER BY IDX",
                       -1, &statement, nullptr);
    const auto start = std::chrono::steady_clock::now();
    qint64 sum = 0;
    for (int car = 1; car <= Cars; ++car) {
        const QByteArray number = QByteArray::number(car);
        sqlite3_bind_text(statement, 1, "R1", -1, SQLITE_STATIC);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on number,
        // which ends with each turn; the literal R1 outlives the statement and needs no copy.
        sqlite3_bind_text(statement, 2, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 3, car);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Each column is fetched as an integer whatever its type, so no value goes unread;
            // text without leading digits adds 0.
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                sum += sqlite3_column_int64(statement, column);
        }
        // A stepped statement must be reset before the next car's values can be bound.
        sqlite3_reset(statement);
    }
    benchmark::DoNotOptimize(sum);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return seconds;
}

// The lap phase (every car's SessionLog rows) and the section phase (every car's section and crossing rows)
// over a model the whole restore has built once.
void BM_RestorePhases(benchmark::State &state)
{
    if (!fillDatabase()) {
        state.SkipWithError("cannot build the session file");
        return;
    }
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    // The phases take indexes into LiveCompetitors, so a whole restore has to fill it first.
    restoreWhole();
    RestoreProgress progress;
    RestoreContext context(database().connection(), progress, Clock::system());
    context.restoreStart = context.phaseStart = Clock::system().now();
    double lapSeconds = 0;
    double sectionSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int car = 0; car < LiveCompetitors.size(); ++car)
            RestoreLapTimes(context, car);
        lapSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (int car = 0; car < LiveCompetitors.size(); ++car)
            RestoreCompetitorSections(context, car);
        sectionSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        plainSeconds += plainLapRead(database().fileName());
    }
    const double n = double(state.iterations());
    state.counters["laps ms"] = lapSeconds / n * 1000;
    state.counters["sections ms"] = sectionSeconds / n * 1000;
    state.counters["plain laps ms"] = plainSeconds / n * 1000;
    // Both sums cover the same iterations, so n cancels out: 0.02 s plain against 0.04 s restored
    // gives 0.5, and above 1 the restore is the faster.
    state.counters["ratio"] = plainSeconds / lapSeconds;
}

} // namespace

BENCHMARK(BM_RestoreSession)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestorePhases)->UseRealTime()->Unit(benchmark::kMillisecond);
