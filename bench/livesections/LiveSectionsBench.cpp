#include "support/RaceModel.h"

#include "mainwindow/livesections/BestSplitsGrid.h"
#include "mainwindow/livesections/LiveSectionsContext.h"
#include "mainwindow/livesections/LiveSectionsLayout.h"
#include "mainwindow/livesections/LiveSectionsRefresh.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "session/RunningOrder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int SectionCount = 20;

// The 40-car race on a 20-section track: every car half way round its lap, with its last lap, best lap and
// best sections, the session's best sections, and car 1 as the team car.
struct SectionsRace
{
    SectionsRace()
    {
        buildRace();
        addSectionTimes(SectionCount);
        BuildRunningOrder();
        BestTimeOrder = ResultsOrder;
        TeamCar = LiveCompetitors[0];
        SelectDisplayView();

        options.showAllCars = true;
        options.followedCars = TeamCar.Number;
        options.deltaReference = LiveSectionsOptions::DeltaReference::BestSplits;
        ResetLiveSectionColumns(live, {Track, options, metrics, LiveSessionInfo.RunType});
        SetupFastestSplitsColumns(fastest, live, Track, options, TeamCar.Driver);
    }

    LiveSectionsOptions options;
    FixedTextMetrics metrics;
    GridModel live;
    GridModel fastest;
};

// One refresh of the Live Sections page as a display pass runs it: the model snapshot, every car's row
// written and painted, then the best splits fill.
void BM_RefreshLiveSections(benchmark::State &state)
{
    SectionsRace race;
    for (auto _ : state) {
        LiveSectionsContext context = LiveSectionsContext::fromModel(race.options, GridPaintSettings());
        const LiveSectionsRefresh refresh = RefreshLiveSections(race.live, context);
        UpdateFastestSplits(race.fastest, refresh.columns, context);
    }
    state.counters["rows"] = race.live.rowCount() - 1;
    state.counters["columns"] = race.live.columnCount();
}
BENCHMARK(BM_RefreshLiveSections)->Unit(benchmark::kMicrosecond);

} // namespace
