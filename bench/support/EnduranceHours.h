#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <string>

// The kept 24-hour race as it stood at the end of an earlier hour, so a benchmark can print the figure of
// hour 1 beside the one of hour 24 and show at a glance what grows with the race.

// Ticks of the race's elapsed times in `hours` hours.
qint64 EnduranceTicks(int hours);

// A session database of the kept race at the end of hour `hours`: the kept database with the rows logged
// later left out and each car's standings row set back to its last lap by then. Made once beside the kept
// race ("bench-cache/endurance/hour-1.abs"; read it, don't write it); empty when it could not be made.
QString EnduranceDatabaseAtHour(int hours);

// Cuts the race in the live model (as LoadEnduranceSession put it there) back to the end of hour `hours`:
// every car keeps the laps it had completed by then, with its standings, best lap, pit stops and stints as
// they stood at its last lap kept, the session's leader lap and clock go back with it, and the running and
// best-time orders are built again from the cars as they stand. The one way the benchmarks get an earlier
// hour of the kept race in the live model (LoadEnduranceSession with hour 1 cuts with it); the timelines'
// crossing lists are the caller's to put back.
void CutLiveRaceAtHour(int hours);

// The figures of hour 1 and hour 24 side by side, with their ratio: "h1 <unit>", "h24 <unit>", "h24/h1".
inline void SetHourCounters(benchmark::State &state, const std::string &unit, double hourOne, double hour24)
{
    state.counters["h1 " + unit] = hourOne;
    state.counters["h24 " + unit] = hour24;
    state.counters["h24/h1"] = hourOne > 0 ? hour24 / hourOne : 0;
}
