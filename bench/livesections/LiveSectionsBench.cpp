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
        Track.TrackLength = 2.5;
        LiveSessionInfo.TrackLength = 2.5;
        LiveSessionInfo.ElapsedSeconds = 200.0 * 90;
        for (int s = 0; s < SectionCount; ++s) {
            TSectionData section;
            section.Name = QStringLiteral("S%1").arg(s + 1);
            section.End = s + 1 == SectionCount ? QStringLiteral("SF") : QStringLiteral("T%1").arg(s + 1);
            section.LapDistance = (s + 1) * 4023.36 / SectionCount;
            section.Length = 2.5 / SectionCount;
            section.Type = QStringLiteral("S");
            Track.SectionList.append(section);
        }
        Track.Sections = SectionCount;
        TheoreticalBestLap.Sections.setLength(SectionCount);
        for (TCompetitorInfo &car : LiveCompetitors) {
            car.LapList.setLength(car.Laps + 2);
            for (int lap : {car.Laps, car.Laps + 1}) {
                DynArray<TSectionTimes> &sections = car.LapList[lap].Sections;
                sections.setLength(SectionCount);
                for (int s = 0; s < SectionCount; ++s) {
                    const bool run = lap == car.Laps || s < SectionCount / 2;
                    sections[s].SectionTime = run ? 4400 + (s * 31 + car.Rank * 7) % 300 : 0;
                    sections[s].ElapsedTime = car.ElapsedTime + s * 4500;
                }
            }
            car.FastLapTimes = car.LapList[car.Laps];
            car.FastLapTimes.LapTime = car.FastTime;
            car.BestSections = car.LapList[car.Laps];
            car.BestSections.LapTime = car.FastTime - 200;
            car.ProjectedLapTime = int32_t(car.FastTime + 150);
            for (int s = 0; s < SectionCount; ++s) {
                TSectionTimes &best = TheoreticalBestLap.Sections[s];
                const qint64 time = car.BestSections.Sections[s].SectionTime;
                if (best.SectionTime == 0 || time < best.SectionTime)
                    best.SectionTime = time;
            }
        }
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
