#include "graphs/GraphRace.h"
#include "windows/graphs/AverageLapChart.h"
#include "windows/graphs/CarListCommands.h"

#include <benchmark/benchmark.h>

// "Average Laptimes" of a graph window on the 24-hour, 60-car race with "All Cars", lap by lap and sorted,
// and "By Driver" for ten cars from the race's lap log: a refresh after every car completed a lap, at hour 1
// and hour 24, with the view taking the chart (argument 1) or without. "By Driver" refreshes read only the
// log rows added since the last one; its first refresh reads the charted cars' rows once. The lap log is the
// whole race's at both hours: "By Driver" at hour 1 charts the whole race too.
namespace {

struct Race : GraphRace
{
    Race()
    {
        window.sessionDatabase = [this] { return &database.connection(); };
        window.menu.setChecked(QStringLiteral("mnuSelectAllCars"));
        window.menu.setChecked(QStringLiteral("mnuAverageLaptimes"));
        allCars = ChosenCars(window.menu);
    }

    QStringList allCars;
};

Race &race()
{
    static Race shared;
    return shared;
}

void measure(benchmark::State &state, bool sorted, bool byDriver,
             GraphRace::Refresh refresh = GraphRace::Refresh::NewLaps)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    r.window.menu.setChecked(QStringLiteral("mnuSortByLapTimes"), sorted);
    r.window.menu.setChecked(QStringLiteral("mnuByDriver"), byDriver);
    r.window.CarList = byDriver ? r.allCars.mid(0, 10) : r.allCars;
    r.measureBuild(state, BuildAverageLaptimes, refresh);
}

void BM_AverageLapByLap(benchmark::State &state)
{
    measure(state, false, false);
}
BENCHMARK(BM_AverageLapByLap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AverageLapSorted(benchmark::State &state)
{
    measure(state, true, false);
}
BENCHMARK(BM_AverageLapSorted)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AverageLapByDriver(benchmark::State &state)
{
    measure(state, false, true);
}
BENCHMARK(BM_AverageLapByDriver)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AverageLapByDriverFirstRefresh(benchmark::State &state)
{
    measure(state, false, true, GraphRace::Refresh::FirstRefresh);
}
BENCHMARK(BM_AverageLapByDriverFirstRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
