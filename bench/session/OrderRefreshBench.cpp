#include "session/CompetitorOrder.h"
#include "session/GapOnTrack.h"
#include "session/LapInfoTable.h"
#include "session/RunningOrder.h"
#include "session/TrackStatusLists.h"
#include "support/RaceModel.h"

#include <benchmark/benchmark.h>

namespace {

// The display pass's whole order refresh, as run every 500 ms.
void RefreshOrders(benchmark::State &state)
{
    buildRace();
    for (auto _ : state) {
        UpdateClassRank();
        SelectDisplayView();
        BuildRunningOrder();
        UpdateTrackStatusLists(false);
        benchmark::DoNotOptimize(FindBiggestMover());
        benchmark::DoNotOptimize(FindLastCarOnLap());
        BuildLapInfoTable(false);
    }
    ResetModelGlobals();
}
BENCHMARK(RefreshOrders)->Unit(benchmark::kMicrosecond);

// The lap chart's rebuild: every lap ordered anew by elapsed time.
void BuildLapInfoTableByTime(benchmark::State &state)
{
    buildRace();
    UpdateClassRank();
    BuildRunningOrder();
    for (auto _ : state)
        BuildLapInfoTable(true);
    ResetModelGlobals();
}
BENCHMARK(BuildLapInfoTableByTime)->Unit(benchmark::kMicrosecond);

} // namespace
