#include "support/RaceModel.h"

#include "mainwindow/results/ResultsCellStyle.h"
#include "mainwindow/results/ResultsColumns.h"
#include "mainwindow/results/ResultsGrid.h"
#include "mainwindow/results/ResultsPaintContext.h"
#include "ui/grid/GridModel.h"
#include "session/RunningOrder.h"

#include <benchmark/benchmark.h>

namespace {

// The 40-car race with its running order built, and a results grid with a default column set.
struct ResultsRace
{
    explicit ResultsRace(const QString &runType)
    {
        buildRace();
        BuildRunningOrder();
        ApplyDefaultResultsColumns(grid, runType);
    }
    GridModel grid;
    ResultsGrid results{grid};
};

// One results refresh of the race's default columns (Arg 1) or the other sessions' (Arg 0): rows in the
// running order, every column's writer.
void BM_UpdateScoreboard(benchmark::State &state)
{
    ResultsRace race(state.range(0) ? QStringLiteral("R") : QStringLiteral("P"));
    for (auto _ : state)
        race.results.UpdateScoreboard();
    state.counters["columns"] = race.grid.columnCount();
    state.counters["rows"] = race.grid.rowCount();
}
BENCHMARK(BM_UpdateScoreboard)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The styles of every cell once, as a full repaint of the grid asks for them.
void BM_PaintAllCells(benchmark::State &state)
{
    ResultsRace race(QStringLiteral("R"));
    race.results.UpdateScoreboard();
    const ResultsPaintContext context =
        ResultsPaintContext::fromModel(GridPaintSettings{}, race.results.options(), race.results.improvementValues());
    for (auto _ : state) {
        for (int row = 0; row < race.grid.rowCount(); ++row)
            for (int column = 0; column < race.grid.columnCount(); ++column)
                benchmark::DoNotOptimize(ResultsCellStyle(race.grid, column, row, context));
    }
}
BENCHMARK(BM_PaintAllCells)->Unit(benchmark::kMicrosecond);

} // namespace
