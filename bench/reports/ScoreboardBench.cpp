/*
 * Runs boards through one chain: a pass description is taken from the display state, the table is
 * refreshed from it, its rows are placed, and the placement is written to the grid. Each Board
 * keeps its table and grids between passes, so a pass after the first works on what the last one
 * left. The display view is selected before a board's first pass, and the race is made once and
 * shared by both benchmarks.
 */
#include "session/DisplayView.h"
#include "support/EnduranceRace.h"
#include "ui/grid/GridModel.h"
#include "windows/reports/scoreboard/ScoreboardCellStyle.h"
#include "windows/reports/scoreboard/ScoreboardColumns.h"
#include "windows/reports/scoreboard/ScoreboardPass.h"
#include "windows/reports/scoreboard/ScoreboardPlacement.h"
#include "windows/reports/scoreboard/ScoreboardRefresh.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

// Scoreboards at hour 24 of the 24-hour, 60-car race with the 21 default columns: one display pass - the
// rows found again and written, then placed and formatted into the grid - for one board and for four
// (microseconds per pass); and the painting decisions of every cell of one board after a pass.
namespace {

struct Board
{
    Board()
    {
        AddScoreboardFields(table);
        grid.setColumnCount(21);
        grid.setRowCount(2);
        grid.setTitles(DefaultScoreboardTitles(false));
    }
    void pass()
    {
        const ScoreboardPass pass = DisplayScoreboardPass(false, {}, {});
        RefreshScoreboard(table, pass, {});
        const ScoreboardPlacement placement = PlaceScoreboardRows(table, {}, -1);
        ShowScoreboardRows(table, placement, pass, 0, grid, second);
    }

    ResultTable table;
    GridModel grid;
    GridModel second;
};

EnduranceRace &race()
{
    static EnduranceRace shared;
    return shared;
}

void BM_ScoreboardPass(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    SelectDisplayView();
    std::vector<std::unique_ptr<Board>> boards;
    // Each board gets one untimed pass, so the loop measures the refresh of a filled table and not
    // the first fill.
    for (int i = 0; i < state.range(0); ++i) {
        boards.push_back(std::make_unique<Board>());
        boards.back()->pass();
    }
    for (auto _ : state)
        for (const std::unique_ptr<Board> &board : boards)
            board->pass();
    state.counters["cars"] = double(DisplayCompetitors.size());
}
BENCHMARK(BM_ScoreboardPass)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_ScoreboardCellStyles(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    SelectDisplayView();
    Board board;
    board.pass();
    const ScoreboardPass pass = DisplayScoreboardPass(false, {}, {});
    ScoreboardPaintContext context;
    // The context holds a pointer, so the pass has to stay alive as long as the context is used.
    context.pass = &pass;
    context.carColumn = board.grid.findTitle(QStringLiteral("Nr"));
    context.sortKey = QStringLiteral("P");
    context.now = DisplaySessionInfo.ElapsedSeconds;
    context.followedCars = QStringLiteral("1,7");
    const GridModel &grid = board.grid;
    for (auto _ : state) {
        for (int row = 0; row < grid.rowCount(); ++row) {
            // Read once per row, since each cell of the row is decided with the same car number.
            const QString number = grid.cell(context.carColumn, row).trimmed();
            // DoNotOptimize keeps the compiler from dropping decisions whose results nothing else
            // uses.
            for (int column = 0; column < grid.columnCount(); ++column)
                benchmark::DoNotOptimize(
                    DecideScoreboardCell(context, grid.title(column), grid.cell(column, row), row, number));
        }
    }
    state.counters["cells"] = double(grid.rowCount() * grid.columnCount());
}
BENCHMARK(BM_ScoreboardCellStyles)->Unit(benchmark::kMicrosecond);

} // namespace
