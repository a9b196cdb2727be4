#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/TrackStatusLists.h"
#include "support/EnduranceRace.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "windows/race/CautionTools.h"
#include "windows/race/RunningOrderGrid.h"
#include "windows/race/RunningOrderRows.h"

#include <benchmark/benchmark.h>

namespace {

// The running order's work after every feed pass at the end of the 24-hour race: the rows rebuilt from the
// track order and written into the grid with the team car's gap columns on.
void BM_RunningOrderRebuild(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    SelectDisplayView();
    UpdateTrackStatusLists(false);
    const FixedTextMetrics metrics;
    GridModel grid;
    RunningOrderGridOptions options;
    options.gap2Us = true;
    options.postPitCar = true;
    UpdateRunningOrderTitles(grid, metrics, options, false, true,
                             race.folder.filePath(QStringLiteral("x.fields")), false);
    const QString teamCar = DisplayCompetitors[TrackAndPitOrder[TrackAndPitOrder.size() / 2].Index].Number;
    const QStringList hidden;
    const TRunningOrderArray reference;
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto order = BuildRunningOrderRows(
            {TrackAndPitOrder, *DisplayCompetitors, DisplaySessionInfo, 1, {}, hidden, reference, true});
        RunningOrderFill fill{*order, reference, options};
        fill.teamCar = teamCar;
        fill.teamCarLastLap = 900000;
        fill.postPitTime = 600000;
        fill.ticksPerMs = std::max(DisplaySessionInfo.TicksPerMs, 1);
        FillRunningOrderGrid(grid, fill);
        rows = order->size() - 1;
    }
    state.counters["rows"] = double(rows);
    state.counters["us/rebuild"] = benchmark::Counter(
        double(state.iterations()) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    race.database.close();
    ResetModelGlobals();
}

// A frozen window's timer tick at the end of the 24-hour race: the field taken again at one line crossing
// (the cars over the line in track order, as the lap details hold them), the live order rebuilt beside it
// and both written into the grid.
void BM_RunningOrderTick(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    SelectDisplayView();
    UpdateTrackStatusLists(false);
    TLineCrossings crossings;
    crossings.TimeLine = QStringLiteral("SF");
    for (qsizetype slot = 1; slot < TrackAndPitOrder.size(); ++slot) {
        const TCompetitorInfo &car = DisplayCompetitors[TrackAndPitOrder[slot].Index];
        TCrossingInfo crossing;
        crossing.Number = car.Number;
        crossing.ElapsedTime = car.LastLineTime;
        crossing.TrackStatus = QStringLiteral("Y");
        crossing.CrossingStatus = QStringLiteral("T");
        crossing.Lap = car.Laps;
        crossing.GapOnTrack = car.GapOnTrack;
        crossings.Crossings.append(crossing);
    }
    crossings.LastCrossing = qint32(crossings.Crossings.size()) - 1;
    const FixedTextMetrics metrics;
    GridModel grid;
    const RunningOrderGridOptions options;
    UpdateRunningOrderTitles(grid, metrics, options, true, false,
                             race.folder.filePath(QStringLiteral("x.fields")), false);
    CarFilter filter;
    filter.hideInactive = true;
    filter.statusOf = [](const QString &) -> std::optional<QString> { return QStringLiteral("Active"); };
    const QStringList hidden;
    qsizetype frozenRows = 0;
    for (auto _ : state) {
        const TRunningOrderArray frozen = OrderFromCrossings(crossings, CrossingOrder::Freeze, filter, {});
        const auto order = BuildRunningOrderRows(
            {TrackAndPitOrder, *DisplayCompetitors, DisplaySessionInfo, 1, {}, hidden, frozen, true});
        RunningOrderFill fill{*order, frozen, options};
        fill.ticksPerMs = std::max(DisplaySessionInfo.TicksPerMs, 1);
        FillRunningOrderGrid(grid, fill);
        frozenRows = frozen.size() - 1;
    }
    state.counters["frozen"] = double(frozenRows);
    state.counters["us/tick"] = benchmark::Counter(double(state.iterations()) / 1e6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    race.database.close();
    ResetModelGlobals();
}

} // namespace

BENCHMARK(BM_RunningOrderRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunningOrderTick)->Unit(benchmark::kMicrosecond);
