#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "storage/DbTable.h"
#include "support/EnduranceRace.h"
#include "support/FirstReadAside.h"
#include "support/SteppedRead.h"
#include "windows/laps/BestLapAnalysis.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

// The best lap analysis of the 24-hour, 60-car race: "Exclude P2P Laps" from the model after a display
// pass of new laps (the scan goes on from the last lap scanned), and "Use Database (MultiSession)" after a
// pass of new lap rows (the log read from the last row on), beside its full reload on the display's thread
// a step per computation (tables kept in memory) and on a thread of its own.
namespace {

struct Race : EnduranceRace
{
    Race()
    {
        if (!loaded)
            return;
        SelectDisplayView();
        options.showAll = true;
        QSqlQuery last(database.connection().database());
        last.exec(QStringLiteral("SELECT Number, Driver, Laps, LapTime FROM SessionLog WHERE IDX IN "
                                 "(SELECT MAX(IDX) FROM SessionLog GROUP BY Number)"));
        while (last.next())
            newRows.append({last.value(0), last.value(1), last.value(2), last.value(3)});
    }

    // One display pass in the model: a lap more for every car.
    void addModelLaps()
    {
        for (TCompetitorInfo &car : LiveCompetitors) {
            if (car.LapList.isEmpty())
                continue;
            TLapTimes lap = car.LapList[car.LapList.size() - 1];
            lap.Lap = int(car.LapList.size());
            car.LapList.append(lap);
            car.Laps = lap.Lap;
        }
    }
    // One display pass in the database: a lap row of every car.
    void logPass()
    {
        DbPass pass(database.connection());
        DbTable laps = database.table(u"SessionLog");
        for (const QVariantList &row : newRows)
            laps.insert({{"SessionCode", "R1.I"},
                         {"Number", row[0]},
                         {"Driver", row[1]},
                         {"Laps", row[2]},
                         {"LapTime", row[3]},
                         {"FastTime", row[3]}});
    }
    // One computation in database mode of a read in steps (the first made anew): whether it is still
    // reading.
    bool computeStep(BestLapOptions &shown, bool first)
    {
        return analysis.compute(shown, first ? BestLapAnalysis::Rebuild : BestLapAnalysis::Refill, &reader)
            .reading;
    }

    DbBestLapLogReader reader{database.connection()};
    BestLapAnalysis analysis;
    BestLapOptions options;
    QList<QVariantList> newRows;
};

Race &race()
{
    static Race shared;
    return shared;
}

void BM_ExcludingPushToPassAfterADisplayPass(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    BestLapOptions options = r.options;
    options.excludeP2P = true;
    r.analysis.compute(options, BestLapAnalysis::Rebuild);
    for (auto _ : state) {
        state.PauseTiming();
        r.addModelLaps();
        state.ResumeTiming();
        benchmark::DoNotOptimize(r.analysis.compute(options, BestLapAnalysis::Refill).computed);
    }
    state.counters["rows"] = r.analysis.table().rowCount();
}
BENCHMARK(BM_ExcludingPushToPassAfterADisplayPass)->Unit(benchmark::kMicrosecond);

void BM_DatabaseAfterNewRows(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    BestLapOptions options = r.options;
    options.useDatabase = true;
    ComputeWhole([&r, &options](bool first) { return r.computeStep(options, first); });
    for (auto _ : state) {
        state.PauseTiming();
        r.logPass();
        state.ResumeTiming();
        benchmark::DoNotOptimize(r.analysis.compute(options, BestLapAnalysis::Refill, &r.reader).computed);
    }
}
BENCHMARK(BM_DatabaseAfterNewRows)->Unit(benchmark::kMicrosecond);

void BM_DatabaseFullReload(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    BestLapOptions options = r.options;
    options.useDatabase = true;
    TimeSteppedRead(
        state, [&r] { r.analysis.clear(); },
        [&r, &options](bool first) { return r.computeStep(options, first); });
}
BENCHMARK(BM_DatabaseFullReload)->Unit(benchmark::kMillisecond);

// The window's first refresh in database mode: the whole lap log read on a thread of its own while the
// program goes on, and the table computed from it.
void BM_DatabaseFirstReadAside(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    BestLapOptions options = r.options;
    options.useDatabase = true;
    TimeFirstReadAside(state, r.database.connection().files(), [&r, options] {
        r.analysis.clear();
        auto log = std::make_shared<BestLapLog>();
        return FirstReadAside{[log, options](DbConnection &connection, QString *error) {
                                  return log->readWhole(connection, options.towFilter, options.towThreshold,
                                                        error);
                              },
                              [&r, log, shown = options]() mutable {
                                  r.analysis.adoptLog(std::move(*log), &r.reader);
                                  benchmark::DoNotOptimize(
                                      r.analysis.compute(shown, BestLapAnalysis::Refill, &r.reader).computed);
                              }};
    });
}
BENCHMARK(BM_DatabaseFirstReadAside)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
