#include "storage/SessionDatabase.h"
#include "support/RawSessionLog.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

// Lap rows as the completed-lap handler writes them, inserted into a session file on disk: one transaction
// per input pass of the given number of rows against every row committing on its own (rowsPerPass 0); and
// the same rows through the storage layer against plain SQLite, pass by pass, with the ratio of their rates.
namespace {

// Built as the completed-lap handler builds its rows: set one by one into the row it wrote last, started
// again, the columns found by the steps of that row. The constant texts are QStringLiterals, as the model's
// texts are QStrings it already holds: the row costs what the storage layer does with it, not making the
// texts (the plain baseline binds them from constants).
const DbRow &lapRow(DbTable &table, DbColumnTrail &columns, DbRow &row, int lap)
{
    row.startAgain(&table.def(), &columns)
        .set(u"SessionCode", QStringLiteral("R1"))
        .set(u"Number", QString::number(lap % 33))
        .set(u"TransponderID", 1000 + lap % 33)
        .set(u"Class", QStringLiteral("PRO"))
        .set(u"Driver", QStringLiteral("Driver Name"))
        .set(u"Rank", lap % 33 + 1)
        .set(u"Laps", lap / 33)
        .set(u"ElapsedTime", qint64(lap) * 41234)
        .set(u"TOD", qint64(lap) * 41234 + 36000000)
        .set(u"LapTime", 41234 + lap % 500)
        .set(u"LapStatus", QStringLiteral("T"))
        .set(u"FastTime", 40999)
        .set(u"FastLap", 3)
        .set(u"TimeBLeader", 1234)
        .set(u"TimeBPrec", 234)
        .set(u"Status", QStringLiteral("Active"))
        .set(u"TrackStatus", QStringLiteral("G"))
        .set(u"PitStops", 1)
        .set(u"GapOnTrack", 812)
        .set(u"PriorCar", QStringLiteral("12"))
        .set(u"TowLap", false)
        .set(u"TimeStamp", 46321.5 + lap / 86400.0)
        .set(u"FuelUsed", 12.5)
        .set(u"Brake", 1520.0)
        .set(u"Throttle", 30120.0)
        .set(u"TireType", QStringLiteral("P"))
        .set(u"TrackTemp", 31.5)
        .set(u"AmbTemp", 22.0);
    return row;
}

void BM_LapRowInserts(benchmark::State &state)
{
    const int rowsPerPass = int(state.range(0));
    QTemporaryDir dir;
    SessionDatabase db(
        {dir.path() + QStringLiteral("/Databases"), dir.path(), QStringLiteral("Bench"), false, {}});
    if (!db.OpenSessionDatabase(QStringLiteral("bench.abs"), true)) {
        state.SkipWithError("cannot open the database");
        return;
    }
    DbTable laps = db.table(u"SessionLog");
    DbColumnTrail columns;
    DbRow row;
    int lap = 0;
    for (auto _ : state) {
        if (rowsPerPass > 0) {
            DbPass pass(db.connection());
            for (int i = 0; i < rowsPerPass; ++i)
                benchmark::DoNotOptimize(laps.insert(lapRow(laps, columns, row, lap++)));
        } else {
            benchmark::DoNotOptimize(laps.insert(lapRow(laps, columns, row, lap++)));
        }
    }
    state.SetItemsProcessed(lap); // items per second = rows per second
}

std::unique_ptr<SessionDatabase> openSessionFile(const QTemporaryDir &dir)
{
    auto db = std::make_unique<SessionDatabase>(SessionDatabaseSettings{
        dir.path() + QStringLiteral("/Databases"), dir.path(), QStringLiteral("Bench"), false, {}});
    if (!db->OpenSessionDatabase(QStringLiteral("bench.abs"), true))
        return nullptr;
    return db;
}

// Passes of 100 rows alternate between the storage layer and plain SQLite (each into a session file of its
// own), so both see the same machine load; "ratio" is the storage layer's row rate over the plain one.
void BM_LapRowsAgainstRawSqlite(benchmark::State &state)
{
    constexpr int RowsPerPass = 100;
    QTemporaryDir storageDir;
    QTemporaryDir rawDir;
    const std::unique_ptr<SessionDatabase> db = openSessionFile(storageDir);
    std::unique_ptr<SessionDatabase> rawFile = openSessionFile(rawDir);
    if (!db || !rawFile) {
        state.SkipWithError("cannot open the databases");
        return;
    }
    const QString rawPath = rawFile->connection().files().sessionFile;
    rawFile.reset();
    RawSessionLog raw(rawPath);
    if (!raw.isValid()) {
        state.SkipWithError("cannot prepare the plain insert");
        return;
    }
    DbTable laps = db->table(u"SessionLog");
    DbColumnTrail columns;
    DbRow row;
    int lap = 0;
    double storageSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            DbPass pass(db->connection());
            for (int i = 0; i < RowsPerPass; ++i)
                benchmark::DoNotOptimize(laps.insert(lapRow(laps, columns, row, lap + i)));
        }
        storageSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rawSeconds += raw.insertPass(lap, RowsPerPass);
        lap += RowsPerPass;
    }
    state.counters["storage rows/s"] = lap / storageSeconds;
    state.counters["plain rows/s"] = lap / rawSeconds;
    state.counters["ratio"] = rawSeconds / storageSeconds;
}

} // namespace

BENCHMARK(BM_LapRowsAgainstRawSqlite)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LapRowInserts)
    ->ArgName("rowsPerPass")
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
