#include "mainwindow/DisplayPass.h"
#include "mainwindow/MainCaption.h"
#include "session/CompetitorOrder.h"
#include "session/RunningOrder.h"
#include "support/RaceModel.h"

#include <benchmark/benchmark.h>

namespace {

CaptionState captionOfTheView()
{
    CaptionState state;
    state.title = QStringLiteral("Tarvosk Pellumo T&S Analysis Module");
    state.version = QStringLiteral("1.0.0.0");
    state.trackType = Track.Oval ? QStringLiteral("Oval") : QStringLiteral("Road");
    state.runName = DisplaySessionInfo.RunName;
    state.sessionCode = DisplaySessionInfo.SessionCode;
    state.metric = DisplaySessionInfo.Metric;
    state.ticksPerMs = DisplaySessionInfo.TicksPerMs;
    state.feedSocketExists = state.feedConnected = true;
    state.feedAddress = state.defaultFeedAddress = QStringLiteral("127.0.0.1");
    state.zekloFeedSeen = true;
    return state;
}

// One display tick of the main window without its widgets: the display view, the caption, the refreshers
// whose marks are set (a completed lap sets all three) and the one notice, with a subscriber.
void DisplayTick(benchmark::State &state)
{
    const bool lapCompleted = state.range(0) != 0;
    buildRace();
    UpdateClassRank();
    BuildRunningOrder();
    DisplayNotice notice;
    DisplayChanges received;
    QObject::connect(&notice, &DisplayNotice::changed,
                     [&received](DisplayChanges changes) { received = changes; });
    DisplayPass pass(notice);
    for (auto _ : state) {
        NewLapData = NewFastLap = NewSectionData = lapCompleted;
        SelectDisplayView();
        benchmark::DoNotOptimize(MainCaption(captionOfTheView()));
        pass.run({});
        benchmark::DoNotOptimize(received);
    }
    state.SetLabel(lapCompleted ? "lap completed" : "nothing new");
    ResetModelGlobals();
}
BENCHMARK(DisplayTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
