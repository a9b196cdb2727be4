#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackSettings.h"
#include "support/EnduranceRace.h"
#include "windows/strategy/PitStopRows.h"

#include <benchmark/benchmark.h>

// The pit stop analysis of the 24-hour, 60-car race with "Show All Cars": the table built from nothing (the
// window's refresh) and refilled in place (the editor's CSV save), totals included.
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

    void build(ResultTable &table) const
    {
        BuildPitStopRows(inputs(), table);
        ApplyPitStopTotals(table, Track.PitControlLine == Track.ControlLine);
    }
};

Race &race()
{
    static Race shared;
    return shared;
}

void BM_PitStopFullBuild(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    ResultTable table;
    for (auto _ : state) {
        MakePitStopTable(table, Track);
        race().build(table);
    }
    state.counters["rows"] = table.rowCount();
    state.counters["fields"] = table.fieldCount();
}

void BM_PitStopRefillInPlace(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    ResultTable table;
    MakePitStopTable(table, Track);
    race().build(table);
    for (auto _ : state)
        race().build(table);
    state.counters["rows"] = table.rowCount();
}

} // namespace

BENCHMARK(BM_PitStopFullBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PitStopRefillInPlace)->Unit(benchmark::kMicrosecond);
