#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/TrackStatusLists.h"
#include "support/EnduranceRace.h"
#include "windows/race/GapMarkerStyle.h"
#include "windows/race/LinearGapMap.h"

#include <benchmark/benchmark.h>

namespace {

// The linear map's pass at the end of the 24-hour race with 60 cars, one lap and ticks on, on the designed
// 1120 x 397: the gaps round the lap behind a mid-field team car, the axis, its ticks, every car's places
// and both its markers' styles. The painting of the few shapes is left out: it does not grow with the race.
void BM_LinearMapRefresh(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    SelectDisplayView();
    UpdateTrackStatusLists(false);
    const TCompetitorInfo reference = DisplayCompetitors[TrackAndPitOrder[TrackAndPitOrder.size() / 2].Index];
    const int u = std::max(LiveSessionInfo.TicksPerMs, 1);
    GapMarkerInput input;
    input.sessionType = input.liveSessionType = QStringLiteral("R");
    input.trackStatus = input.liveTrackStatus = QStringLiteral("G");
    input.teamCarNumber = reference.Number;
    input.checked = [](const QString &name) {
        return name == u"mnuTireType" || name == u"mnuHighlightSlowCars";
    };
    const QSize bitmap(1120, 397);
    QList<double> gaps;
    qsizetype cars = 0;
    for (auto _ : state) {
        double range = 1000.0 * u;
        ComputeTrackGaps(TrackAndPitOrder, DisplayCompetitors, reference, Track, u, true, gaps, range);
        const GapAxis axis = AxisContext(true, bitmap.width(), bitmap.height(), 21, false);
        const AxisScaling scaling = AxisScale(axis, range, 0, u, false, false);
        benchmark::DoNotOptimize(Ticks(axis, range, scaling, u));
        PlacementOptions options;
        options.oneLap = true;
        options.referenceNumber = reference.Number;
        const QList<CarPlacement> placed =
            PlaceCars(axis, TrackAndPitOrder, DisplayCompetitors, gaps, range, scaling.scale, options);
        for (const CarPlacement &car : placed) {
            const TCompetitorInfo &competitor = DisplayCompetitors[car.index];
            benchmark::DoNotOptimize(StyleGapMarker(competitor, false, 0, car.at, bitmap, input));
            if (car.copy)
                benchmark::DoNotOptimize(StyleGapMarker(competitor, false, 0, *car.copy, bitmap, input));
        }
        cars = placed.size();
    }
    state.counters["cars"] = double(cars);
    state.counters["us/pass"] = benchmark::Counter(double(state.iterations()) / 1e6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    race.database.close();
    ResetModelGlobals();
}

} // namespace

BENCHMARK(BM_LinearMapRefresh)->Unit(benchmark::kMicrosecond);
