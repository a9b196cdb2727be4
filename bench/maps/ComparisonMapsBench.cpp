#include "maps/analysis/ComparisonMaps.h"
#include "maps/analysis/MapDrawingPass.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/EnduranceRace.h"

#include <benchmark/benchmark.h>
#include <cmath>

// The analysis maps of the 24-hour, 60-car race: one background rebuild of each comparison display and of
// the summary (ten followed cars), section ranks included, as every new best lap or section time asks of
// them. They read best laps only, so they must not grow with the race.
namespace {

const QSize FullHd(1920, 1080);

struct Race : EnduranceRace
{
    Race()
    {
        if (!loaded)
            return;
        SelectDisplayView();
        RegisterComparisonMaps({}, {});
        QStringList followed;
        for (qsizetype i = 0; i < LiveCompetitors.size() && followed.size() < 10; ++i)
            followed.append(LiveCompetitors[i].Number);
        FollowedCars = followed.join(u',');
        TeamCarIndex = 0;
        TeamCar = LiveCompetitors[0];
        const int metres = std::max(int(Track.TrackLength * 1609.344), 1);
        for (int d = 0; d < metres; ++d) {
            const double a = 2 * M_PI * d / metres;
            owner.TrackScreenPoints.append(
                QPoint(960 + int(900 * std::cos(a)), 540 + int(500 * std::sin(a))));
        }
        owner.measure = &measure;
    }

    void run(benchmark::State &state, const char *display)
    {
        if (!ready(state))
            return;
        const QString type = QString::fromLatin1(display);
        owner.checked = [type](const QString &name) {
            return name == type || name == u"mnuStandardSections" || name == u"mnuDisplayTypeVsBestLap";
        };
        for (auto _ : state) {
            background.RebuildBackground = true;
            DrawMap(background, owner, FullHd);
        }
    }

    FontMapTextMeasure measure;
    MapDrawOwner owner;
    MapBackground background;
};

Race &race()
{
    static Race shared;
    return shared;
}

void BM_BestLapMapRebuild(benchmark::State &state)
{
    race().run(state, "mnuDisplayTypeVsBestLap");
}
BENCHMARK(BM_BestLapMapRebuild)->Unit(benchmark::kMicrosecond);

void BM_BestSplitsMapRebuild(benchmark::State &state)
{
    race().run(state, "mnuDisplayTypeVsBestSplits");
}
BENCHMARK(BM_BestSplitsMapRebuild)->Unit(benchmark::kMicrosecond);

void BM_BestRollingLapMapRebuild(benchmark::State &state)
{
    race().run(state, "mnuDisplayTypeVsBestRollingLap");
}
BENCHMARK(BM_BestRollingLapMapRebuild)->Unit(benchmark::kMicrosecond);

void BM_SummaryMapRebuildTenFollowedCars(benchmark::State &state)
{
    race().run(state, "mnuDisplayTypeSummary");
}
BENCHMARK(BM_SummaryMapRebuildTenFollowedCars)->Unit(benchmark::kMicrosecond);

} // namespace
