#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/EnduranceRace.h"
#include "windows/strategy/StintReportRows.h"

#include <benchmark/benchmark.h>

// The stint report of the 24-hour, 60-car race with "Include All Cars": the window's refill, the table made
// and every stint written.
namespace {

EnduranceRace &race()
{
    static EnduranceRace shared;
    return shared;
}

void BM_StintReportRefill(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    ResultTable table;
    for (auto _ : state) {
        MakeStintTable(table);
        const QStringList cars =
            StintReportCars(LiveCompetitors, FollowedCars, TeamCar.Number, {false, true});
        BuildStintRows(table, LiveCompetitors, LiveSessionInfo, cars);
    }
    state.counters["rows"] = table.rowCount();
}

} // namespace

BENCHMARK(BM_StintReportRefill)->Unit(benchmark::kMicrosecond);
