/*
 * Puts the race's crossings in time order, logs all but the last of them in advance, and feeds the
 * rest in batches to a reader tied to a grid. One shared Race holds the log, the crossings and the
 * reader, so state carries over between benchmarks. The start-over benchmark is registered first
 * and finds just the rows logged in advance, the number its rate is based on; the pass benchmark
 * then makes the log longer.
 */
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"
#include "support/EnduranceRace.h"
#include "windows/reports/linechart/LineChartGrid.h"
#include "windows/reports/linechart/LineChartPlacement.h"
#include "windows/reports/linechart/LineCrossingReader.h"

#include <algorithm>
#include <benchmark/benchmark.h>

// The line chart at the end of the 24-hour, 60-car race, its crossing log filled once from the laps'
// crossings: a read pass of 200 new crossings at hour 24 (microseconds per pass), and a start over that
// reads the whole log (milliseconds, rows per second).
namespace {

constexpr int PassRows = 200;
constexpr int Passes = 50;

struct Race : EnduranceRace
{
    Race()
    {
        if (!loaded)
            return;
        for (const TCompetitorInfo &car : std::as_const(LiveCompetitors)) {
            // The bound keeps the index inside LapList when Laps runs past it; an empty list gives
            // -1, so the car adds nothing.
            for (qsizetype lap = 0; lap <= std::min<qsizetype>(car.Laps, car.LapList.size() - 1); ++lap) {
                for (const TCrossingInfo &crossing : car.LapList[lap].Crossings) {
                    if (!crossing.TimeLine.isEmpty())
                        crossings.append(crossing);
                }
            }
        }
        std::sort(crossings.begin(), crossings.end(), [](const TCrossingInfo &a, const TCrossingInfo &b) {
            return a.ElapsedTime < b.ElapsedTime;
        });
        DbTable table = database.connection().table(u"LineCrossingLog");
        DbPass pass(database.connection());
        table.empty();
        // The last 200 * 50 = 10,000 crossings wait for the timed passes: of 50,000, 40,000 are
        // logged now. With 10,000 or fewer, none are.
        held = std::max<qsizetype>(crossings.size() - PassRows * Passes, 0);
        for (qsizetype i = 0; i < held; ++i)
            log(table, i);
    }

    // Logs crossing i with the highest lap crossed so far as the leader's lap.
    void log(DbTable &table, qsizetype i)
    {
        const TCrossingInfo &c = crossings[i];
        // A running maximum, so crossings have to be logged in sorted order: laps 5, 7, 6 give
        // leader laps 5, 7, 7.
        leaderLap = std::max(leaderLap, c.Lap);
        DbRow row = table.row();
        row.set(u"SessionCode", LiveSessionInfo.SessionCode)
            .set(u"Number", c.Number)
            .set(u"TimeLine", c.TimeLine)
            .set(u"ElapsedTime", c.ElapsedTime)
            .set(u"TOD", c.TOD)
            .set(u"TrackStatus", c.TrackStatus.isEmpty() ? QStringLiteral("G") : c.TrackStatus)
            .set(u"CrossingStatus", c.CrossingStatus.isEmpty() ? QStringLiteral("T") : c.CrossingStatus)
            .set(u"Lap", c.Lap)
            .set(u"LeaderLap", leaderLap);
        table.insert(row);
    }

    QList<TCrossingInfo> crossings;
    qsizetype held = 0;
    qint32 leaderLap = 0;
    // Members are built in declaration order, so the grid must stand before the placement and the
    // placement before the reader.
    LineChartGrid grid;
    LineChartPlacement placement{grid};
    LineCrossingReader reader{database.connection(), placement};
};

Race &race()
{
    static Race shared;
    return shared;
}

void BM_StartOver(benchmark::State &state)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    r.grid.setView(1, 30);
    for (auto _ : state)
        r.reader.startOver();
    state.SetItemsProcessed(state.iterations() * r.held);
}
BENCHMARK(BM_StartOver)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PassOf200Crossings(benchmark::State &state)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    // Takes the reader through the rows already logged, so the first timed pass meets new
    // crossings only.
    r.reader.startOver();
    DbTable table = r.database.connection().table(u"LineCrossingLog");
    qsizetype next = r.held;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner block ends the DbPass before timing resumes and the reader runs.
            DbPass pass(r.database.connection());
            for (int k = 0; k < PassRows && next < r.crossings.size(); ++k)
                r.log(table, next++);
        }
        state.ResumeTiming();
        r.reader.ReadCrossings();
    }
}
BENCHMARK(BM_PassOf200Crossings)->Unit(benchmark::kMicrosecond)->Iterations(Passes);

} // namespace
