#include "graphs/GraphRace.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"
#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/GapOnTrackChart.h"
#include "windows/graphs/TowChart.h"

#include <benchmark/benchmark.h>

// The gap on track, gap to leader and tow charts of a graph window on the 24-hour, 60-car race with "All
// Cars": a refresh after every car completed a lap, and the rebuild after the chart changed, at hour 1 and
// hour 24, with the view taking the chart (argument 1) or without.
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
             std::initializer_list<const char *> items, bool section = false,
             GraphRace::Refresh refresh = GraphRace::Refresh::NewLaps)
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
    r.measureBuild(state, builder, refresh);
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

void BM_GapOnTrackPerLineRebuild(benchmark::State &state)
{
    measure(state, BuildGapOnTrack, {"mnuGapOnTrackAnalysis", "mnuGapAtEachLine"}, false,
            GraphRace::Refresh::Rebuild);
}
BENCHMARK(BM_GapOnTrackPerLineRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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

void BM_TowPerSectionRebuild(benchmark::State &state)
{
    measure(state, BuildTowAnalysis, {"mnuTowAnalysis"}, true, GraphRace::Refresh::Rebuild);
}
BENCHMARK(BM_TowPerSectionRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
