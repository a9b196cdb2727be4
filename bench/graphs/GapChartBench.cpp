#include "graphs/GraphRace.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"
#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/GapAnalysis.h"

#include <benchmark/benchmark.h>

// The gap analysis of a graph window at the end of the 24-hour, 60-car race with "All Cars" and "Caution
// Offset", against each reference; with the lap-behind-leader lines, two virtual cars of the leader and ten
// extrapolated laps. Microseconds per build, and per build with the view taking the chart (argument 1).
namespace {

struct GapRace : GraphRace
{
    GapRace()
    {
        LiveSessionInfo.RunType = QStringLiteral("R");
        if (LapOrderTable.isEmpty())
            BuildLapInfoTable(false);
        window.menu.setChecked(QStringLiteral("mnuSelectAllCars"));
        window.menu.setChecked(QStringLiteral("mnuGapAnalysis"));
        window.menu.setChecked(QStringLiteral("mnuCautionOffset"));
        window.CarList = ChosenCars(window.menu);
    }
};

GapRace &race()
{
    static GapRace shared;
    return shared;
}

void measure(benchmark::State &state, const char *reference, bool virtualCars)
{
    GapRace &r = race();
    if (!r.ready(state))
        return;
    r.window.menu.setChecked(QLatin1String(reference));
    r.window.CompareCarNumber = r.window.CarList.value(r.window.CarList.size() / 2);
    const QString leader = r.window.CarList.value(0);
    r.window.VirtualCars =
        virtualCars ? QStringList{leader + u'G' + u'5', leader + u'L', QStringLiteral("L")} : QStringList{};
    r.window.ExtrapolateLaps = virtualCars ? 10 : 0;
    r.measureBuild(state, BuildGapAnalysis);
}

void BM_GapVsLapLeader(benchmark::State &state)
{
    measure(state, "mnuvsLapLeader", false);
}
BENCHMARK(BM_GapVsLapLeader)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GapVsCurrentLeader(benchmark::State &state)
{
    measure(state, "mnuvsCurrentLeader", false);
}
BENCHMARK(BM_GapVsCurrentLeader)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GapVsSpecificCar(benchmark::State &state)
{
    measure(state, "mnuvsSpecificCar", false);
}
BENCHMARK(BM_GapVsSpecificCar)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GapVsAverageLap(benchmark::State &state)
{
    measure(state, "mnuvsAverageLap", false);
}
BENCHMARK(BM_GapVsAverageLap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GapVsAverageLapWithVirtualCars(benchmark::State &state)
{
    measure(state, "mnuvsAverageLap", true);
}
BENCHMARK(BM_GapVsAverageLapWithVirtualCars)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GapVsLapLeaderWithVirtualCars(benchmark::State &state)
{
    measure(state, "mnuvsLapLeader", true);
}
BENCHMARK(BM_GapVsLapLeaderWithVirtualCars)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
