#include "graphs/GraphRace.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"
#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/GapOnTrackChart.h"
#include "windows/graphs/TowChart.h"

#include <benchmark/benchmark.h>

// The gap on track, gap to leader and tow charts of a graph window at the end of the 24-hour, 60-car race
// with "All Cars": microseconds per build, and per build with the view taking the chart (argument 1).
namespace {

struct Race : GraphRace
{
    Race()
    {
        LiveSessionInfo.RunType = QStringLiteral("R");
        if (LapOrderTable.isEmpty())
            BuildLapInfoTable(false);
        // The kept race has no class leader laps: each lap's own race lap stands in, the user's car
        // one of the middle of the field.
        for (TCompetitorInfo &car : LiveCompetitors) {
            for (TLapTimes &lap : car.LapList)
                lap.ClassLeaderLap = lap.LeaderLap;
        }
        if (!LiveCompetitors.isEmpty())
            TeamCar = LiveCompetitors[LiveCompetitors.size() / 2];
        window.menu.setChecked(QStringLiteral("mnuSelectAllCars"));
        window.CarList = ChosenCars(window.menu);
        section = addSectionItems();
    }

    QString section;
};

Race &race()
{
    static Race shared;
    return shared;
}

void measure(benchmark::State &state, void (*builder)(GraphBuild &),
             std::initializer_list<const char *> items, bool section = false)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    for (const char *item : {"mnuGapAtEachLine", "mnuvsTimeOfDay"})
        r.window.menu.setChecked(QLatin1String(item), false);
    if (!r.section.isEmpty())
        r.window.menu.setChecked(r.section, section);
    for (const char *item : items)
        r.window.menu.setChecked(QLatin1String(item));
    r.measureBuild(state, builder);
}

void BM_GapOnTrackPerLap(benchmark::State &state)
{
    measure(state, BuildGapOnTrack, {"mnuGapOnTrackAnalysis"});
}
BENCHMARK(BM_GapOnTrackPerLap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GapOnTrackPerLine(benchmark::State &state)
{
    measure(state, BuildGapOnTrack, {"mnuGapOnTrackAnalysis", "mnuGapAtEachLine"});
}
BENCHMARK(BM_GapOnTrackPerLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GapToLeader(benchmark::State &state)
{
    measure(state, BuildGapToLeader, {"mnuGapToLeaderAnalysis"});
}
BENCHMARK(BM_GapToLeader)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GapToClassLeader(benchmark::State &state)
{
    measure(state, BuildGapToLeader, {"mnuGapToClassLeaderAnalysis"});
}
BENCHMARK(BM_GapToClassLeader)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TowPerLap(benchmark::State &state)
{
    measure(state, BuildTowAnalysis, {"mnuTowAnalysis"});
}
BENCHMARK(BM_TowPerLap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TowPerSection(benchmark::State &state)
{
    measure(state, BuildTowAnalysis, {"mnuTowAnalysis"}, true);
}
BENCHMARK(BM_TowPerSection)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
