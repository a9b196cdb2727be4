#include "common/DataFolder.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/TfrmMain.h"
#include "session/CompetitorOrder.h"
#include "session/ModelSettings.h"
#include "session/RunningOrder.h"
#include "support/RaceModel.h"
#include "ui/grid/GridModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int SectionCount = 12;

// One display tick as the user waits for it: the render pass of a shown main window (caption, session
// status, results grid, the Live Sections page with its best splits) over the 40-car race at lap 200 on a
// 12-section track, then the window's repaint. A completed lap also runs the chart, best-lap and split
// refreshers.
void DisplayTick(benchmark::State &state)
{
    const bool lapCompleted = state.range(0) != 0;
    QTemporaryDir folder;
    DataFolder = folder.path() + u'/';
    SettingsFileBase = DataFolder + QStringLiteral("bench");
    {
        TfrmMain window;
        window.resize(1600, 1000);
        window.show();
        // The ticks are the benchmark's own.
        window.tmrDisplay.stop();
        buildRace();
        addSectionTimes(SectionCount);
        UpdateClassRank();
        BuildRunningOrder();
        BestTimeOrder = ResultsOrder;
        FollowedCars = LiveCompetitors[0].Number;
        window.setTeamCar();
        window.fitLiveSectionsToTrack();
        QCoreApplication::sendPostedEvents();
        if (!window.liveSectionsPage()->isVisible()) {
            state.SkipWithError("the Live Sections page is not shown");
            return;
        }
        for (auto _ : state) {
            NewLapData = NewFastLap = NewSectionData = lapCompleted;
            SelectDisplayView();
            window.UpdateDisplays();
            QCoreApplication::sendPostedEvents();
            window.repaint();
        }
        state.counters["results rows"] = window.resultsModel().rowCount() - 1;
        state.counters["live rows"] = window.liveSectionsModel().rowCount() - 1;
    }
    state.SetLabel(lapCompleted ? "lap completed" : "nothing new");
    ResetModelGlobals();
    DataFolder.clear();
    SettingsFileBase.clear();
}
BENCHMARK(DisplayTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
