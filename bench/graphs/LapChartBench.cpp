#include "graphs/GraphRace.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"
#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/LapStatusBands.h"
#include "windows/graphs/LapTimeChart.h"
#include "windows/graphs/SectionChart.h"

#include <benchmark/benchmark.h>

// The lap charts of a graph window at the end of the 24-hour, 60-car race with "All Cars": one build, and
// one build with the view taking the chart (argument 1), microseconds each; and the lap status bands that
// every refresh adds.
namespace {

struct Race : GraphRace
{
    Race()
    {
        window.sessionDatabase = [this] { return &database.connection(); };
        window.menu.setChecked(QStringLiteral("mnuSelectAllCars"));
        allCars = ChosenCars(window.menu);
        section = addSectionItems();
    }

    // Sets the window's chart options to those named, every other option item off.
    void choose(std::initializer_list<const char *> items)
    {
        for (const char *item : {"mnuvsTimeOfDay", "mnuSortByLapTimes", "mnuByDriver"})
            window.menu.setChecked(QLatin1String(item), false);
        window.menu.setChecked(QStringLiteral("mnuVsLap"));
        for (const char *item : items)
            window.menu.setChecked(QLatin1String(item));
    }

    QStringList allCars;
    QString section;
};

Race &race()
{
    static Race shared;
    return shared;
}

void measure(benchmark::State &state, void (*builder)(GraphBuild &), const QStringList &cars,
             GraphRace::Refresh refresh = GraphRace::Refresh::NewLaps)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    r.window.CarList = cars;
    r.measureBuild(state, builder, refresh);
}

void BM_LapTimesVsLap(benchmark::State &state)
{
    race().choose({"mnuLapTimeAnalysis"});
    measure(state, BuildLapTimeAnalysis, race().allCars);
}
BENCHMARK(BM_LapTimesVsLap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LapTimesVsTimeOfDay(benchmark::State &state)
{
    race().choose({"mnuLapTimeAnalysis", "mnuvsTimeOfDay"});
    measure(state, BuildLapTimeAnalysis, race().allCars);
}
BENCHMARK(BM_LapTimesVsTimeOfDay)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LapTimesSorted(benchmark::State &state)
{
    race().choose({"mnuLapTimeAnalysis", "mnuSortByLapTimes"});
    measure(state, BuildLapTimeAnalysis, race().allCars);
}
BENCHMARK(BM_LapTimesSorted)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SectionTimes(benchmark::State &state)
{
    race().choose({"mnuSectionAnalysis"});
    if (!race().section.isEmpty())
        race().window.menu.setChecked(race().section);
    measure(state, BuildSectionAnalysis, race().allCars);
}
BENCHMARK(BM_SectionTimes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// "By Driver" for ten cars, read from the race's lap log.
void BM_LapTimesByDriver(benchmark::State &state)
{
    race().choose({"mnuLapTimeAnalysis", "mnuByDriver"});
    measure(state, BuildLapTimeAnalysis, race().allCars.mid(0, 10));
}
BENCHMARK(BM_LapTimesByDriver)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first "By Driver" refresh after the window opened or laps were edited: the ten cars' rows read once.
void BM_LapTimesByDriverFirstRefresh(benchmark::State &state)
{
    race().choose({"mnuLapTimeAnalysis", "mnuByDriver"});
    measure(state, BuildLapTimeAnalysis, race().allCars.mid(0, 10), GraphRace::Refresh::FirstRefresh);
}
BENCHMARK(BM_LapTimesByDriverFirstRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// "Lap Status" on the whole race: the lap axis (its visible laps) and the time-of-day axis (every row of the
// lap order table), microseconds per refresh.
void measureBands(benchmark::State &state, std::initializer_list<const char *> items)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    r.choose(items);
    r.window.menu.setChecked(QStringLiteral("mnuLapStatus"));
    // The display pass keeps the table; a race read from its snapshot builds it once.
    if (LapOrderTable.isEmpty())
        BuildLapInfoTable(false);
    const AxisRange laps{0.5, double(LapOrderTable.size()) - 0.6};
    qsizetype bands = 0;
    for (auto _ : state) {
        const QList<ChartBand> found = LapStatusBands(r.window, laps);
        bands = found.size();
        benchmark::DoNotOptimize(bands);
    }
    state.counters["laps"] = double(LapOrderTable.size());
    state.counters["bands"] = double(bands);
}

void BM_LapStatusBandsVsLap(benchmark::State &state)
{
    measureBands(state, {"mnuLapTimeAnalysis"});
}
BENCHMARK(BM_LapStatusBandsVsLap)->Unit(benchmark::kMicrosecond);

void BM_LapStatusBandsVsTimeOfDay(benchmark::State &state)
{
    measureBands(state, {"mnuLapTimeAnalysis", "mnuvsTimeOfDay"});
}
BENCHMARK(BM_LapStatusBandsVsTimeOfDay)->Unit(benchmark::kMicrosecond);

} // namespace
