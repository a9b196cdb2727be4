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

// The constant texts are QStringLiterals, as the model's texts are QStrings it already holds: the row costs
// what the storage layer does with it, not making the texts (the plain baseline binds them from constants).
DbRow lapRow(DbTable &table, int lap)
{
    return table.row({{"SessionCode", QStringLiteral("R1")},
                      {"Number", QString::number(lap % 33)},
                      {"TransponderID", 1000 + lap % 33},
                      {"Class", QStringLiteral("PRO")},
                      {"Driver", QStringLiteral("Driver Name")},
                      {"Rank", lap % 33 + 1},
                      {"Laps", lap / 33},
                      {"ElapsedTime", qint64(lap) * 41234},
                      {"TOD", qint64(lap) * 41234 + 36000000},
                      {"LapTime", 41234 + lap % 500},
                      {"LapStatus", QStringLiteral("T")},
                      {"FastTime", 40999},
                      {"FastLap", 3},
                      {"TimeBLeader", 1234},
                      {"TimeBPrec", 234},
                      {"Status", QStringLiteral("Active")},
                      {"TrackStatus", QStringLiteral("G")},
                      {"PitStops", 1},
                      {"GapOnTrack", 812},
                      {"PriorCar", QStringLiteral("12")},
                      {"TowLap", false},
                      {"TimeStamp", 46321.5 + lap / 86400.0},
                      {"FuelUsed", 12.5},
                      {"Brake", 1520.0},
                      {"Throttle", 30120.0},
                      {"TireType", QStringLiteral("P")},
                      {"TrackTemp", 31.5},
                      {"AmbTemp", 22.0}});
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
    int lap = 0;
    for (auto _ : state) {
        if (rowsPerPass > 0) {
            DbPass pass(db.connection());
            for (int i = 0; i < rowsPerPass; ++i)
                benchmark::DoNotOptimize(laps.insert(lapRow(laps, lap++)));
        } else {
            benchmark::DoNotOptimize(laps.insert(lapRow(laps, lap++)));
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
    int lap = 0;
    double storageSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            DbPass pass(db->connection());
            for (int i = 0; i < RowsPerPass; ++i)
                benchmark::DoNotOptimize(laps.insert(lapRow(laps, lap + i)));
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
