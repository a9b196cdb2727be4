#include "support/EnduranceRace.h"
#include "ui/widgets/QtChartView.h"
#include "windows/graphs/AverageLapChart.h"
#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"

#include <benchmark/benchmark.h>

// "Average Laptimes" of a graph window at the end of the 24-hour, 60-car race with "All Cars", lap by lap
// and sorted, and "By Driver" for ten cars from the race's lap log: microseconds per build, and per build
// with the view taking the chart (argument 1).
namespace {

struct Race : EnduranceRace
{
    Race()
    {
        window.sessionDatabase = [this] { return &database.connection(); };
        window.menu.setChecked(QStringLiteral("mnuSelectAllCars"));
        window.menu.setChecked(QStringLiteral("mnuAverageLaptimes"));
        allCars = ChosenCars(window.menu);
        view.resize(1200, 700);
    }

    GraphWindowState window;
    QStringList allCars;
    QtChartView view;
};

Race &race()
{
    static Race shared;
    return shared;
}

void measure(benchmark::State &state, bool sorted, bool byDriver)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    r.window.menu.setChecked(QStringLiteral("mnuSortByLapTimes"), sorted);
    r.window.menu.setChecked(QStringLiteral("mnuByDriver"), byDriver);
    r.window.CarList = byDriver ? r.allCars.mid(0, 10) : r.allCars;
    const bool draw = state.range(0) != 0;
    for (auto _ : state) {
        GraphBuild build{r.window, r.window.chart};
        BuildAverageLaptimes(build);
        r.window.chart.truncateSeries(build.counter);
        if (draw)
            r.view.setDoc(r.window.chart);
    }
    qint64 points = 0;
    for (const ChartSeries &series : r.window.chart.allSeries())
        points += series.count();
    state.counters["series"] = r.window.chart.seriesCount();
    state.counters["points"] = double(points);
    state.SetLabel(draw ? "build + setDoc" : "build");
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

} // namespace
