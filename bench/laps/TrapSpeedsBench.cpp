#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "support/EnduranceRace.h"
#include "windows/laps/TrapSpeeds.h"

#include <benchmark/benchmark.h>

// The trap speeds of the 24-hour, 60-car race: "Include Invalidated Laps" after a display pass of new laps
// (each car's scan goes on from its last lap), its full scan, and the best sections alone.
namespace {

struct Race : EnduranceRace
{
    Race()
    {
        if (!loaded)
            return;
        SelectDisplayView();
        options.showAll = true;
    }

    // One display pass in the model: a lap more for every car.
    static void addModelLaps()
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

    TrapSpeeds traps;
    TrapSpeedOptions options;
};

Race &race()
{
    static Race shared;
    return shared;
}

// state.range(0): 1 "Include Invalidated Laps", 0 the best sections.
void BM_TrapSpeedsAfterADisplayPass(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    TrapSpeedOptions options = r.options;
    options.includeInvalidatedLaps = state.range(0) == 1;
    r.traps.compute(options, TrapSpeeds::Rebuild);
    for (auto _ : state) {
        state.PauseTiming();
        Race::addModelLaps();
        state.ResumeTiming();
        r.traps.compute(options, TrapSpeeds::Refill);
    }
    state.counters["rows"] = r.traps.table().rowCount();
}
BENCHMARK(BM_TrapSpeedsAfterADisplayPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TrapSpeedsFullScan(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    TrapSpeedOptions options = r.options;
    options.includeInvalidatedLaps = true;
    for (auto _ : state)
        r.traps.compute(options, TrapSpeeds::Rebuild);
}
BENCHMARK(BM_TrapSpeedsFullScan)->Unit(benchmark::kMillisecond);

} // namespace
