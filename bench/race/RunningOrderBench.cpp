#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/TrackStatusLists.h"
#include "storage/SessionDatabase.h"
#include "support/EnduranceSession.h"
#include "support/SessionSettingsIn.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "windows/race/RunningOrderGrid.h"
#include "windows/race/RunningOrderRows.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The running order's work after every feed pass at the end of the 24-hour race: the rows rebuilt from the
// track order and written into the grid with the team car's gap columns on.
void BM_RunningOrderRebuild(benchmark::State &state)
{
    QTemporaryDir dir;
    SessionDatabase database(SessionSettingsIn(dir.path()));
    QString error;
    if (!LoadEnduranceSession(database, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    SelectDisplayView();
    UpdateTrackStatusLists(false);
    const FixedTextMetrics metrics;
    GridModel grid;
    RunningOrderGridOptions options;
    options.gap2Us = true;
    options.postPitCar = true;
    UpdateRunningOrderTitles(grid, metrics, options, false, true, dir.filePath(QStringLiteral("x.fields")),
                             false);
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
    database.close();
    ResetModelGlobals();
}

} // namespace

BENCHMARK(BM_RunningOrderRebuild)->Unit(benchmark::kMicrosecond);
