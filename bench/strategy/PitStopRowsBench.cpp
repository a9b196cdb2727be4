#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"
#include "support/EnduranceRace.h"
#include "windows/strategy/PitStopRows.h"

#include <benchmark/benchmark.h>

// The pit stop analysis of the 24-hour, 60-car race with "Show All Cars", at hour 1 and hour 24: the table
// built from nothing (the first refresh after the options changed or laps were edited), the window's
// refresh after a display pass's new laps (the stops finished before not looked at again), and the refill
// in place without the kept progress (the editor's CSV save); totals included.
namespace {

struct Race : EnduranceRace
{
    PitStopInputs inputs() const
    {
        PitStopOptions options;
        options.showAll = true;
        options.timeLostVsLeader = true;
        return {LiveCompetitors, LiveSessionInfo,   Track,           LapOrderTable,
                FollowedCars,    PitLaneStartIndex, PitLaneEndIndex, options};
    }

    // Totals on the rows written, as the window's refresh does; on every row without progress.
    void build(ResultTable &table, PitStopProgress *progress = nullptr) const
    {
        const PitStopBuild build = BuildPitStopRows(inputs(), table, progress);
        const bool sameLine = Track.PitControlLine == Track.ControlLine;
        if (progress)
            ApplyPitStopTotals(table, build.written, sameLine);
        else
            ApplyPitStopTotals(table, sameLine);
    }
};

Race &race()
{
    static Race shared;
    return shared;
}

void BM_PitStopFullBuild(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    ResultTable table;
    for (auto _ : state) {
        MakePitStopTable(table, Track);
        PitStopProgress progress;
        race().build(table, &progress);
    }
    state.counters["rows"] = table.rowCount();
    state.counters["fields"] = table.fieldCount();
}

void BM_PitStopRefresh(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    ResultTable table;
    MakePitStopTable(table, Track);
    PitStopProgress progress;
    race().build(table, &progress);
    for (auto _ : state) {
        state.PauseTiming();
        EnduranceRace::repeatLastLaps();
        state.ResumeTiming();
        race().build(table, &progress);
    }
    state.counters["rows"] = table.rowCount();
    ForgetLoadedEnduranceHour(); // the laps added stay in the model
}

void BM_PitStopRefillInPlace(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    ResultTable table;
    MakePitStopTable(table, Track);
    race().build(table);
    for (auto _ : state)
        race().build(table);
    state.counters["rows"] = table.rowCount();
}

} // namespace

BENCHMARK(BM_PitStopFullBuild)->Apply(EnduranceRace::Hours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PitStopRefresh)->Apply(EnduranceRace::Hours)->Iterations(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PitStopRefillInPlace)->Apply(EnduranceRace::Hours)->Unit(benchmark::kMicrosecond);
