/*
 * Works out which column and row the line chart shows first, with arithmetic on cell counts alone.
 * A refresh makes its plan from the old counts, lets the grid grow and then applies the plan to
 * the new ones. Paging and the lap index's jump compute their target column directly.
 */
#include "windows/reports/linechart/LineChartScroll.h"

#include <algorithm>

namespace {

constexpr int FirstDataRow = 2;

} // namespace

ViewFollow PlanFollow(const ChartView &before, int timelineCount, bool paused)
{
    ViewFollow follow;
    follow.keptRow = before.firstRow;
    follow.keptColumn = before.firstColumn;
    // One row hidden below still counts as the bottom: 15 rows shown from row 2 of 18 end at row
    // 16, and 2 + 15 + 1 reaches 18.
    follow.followBottom = before.firstRow + before.visibleRows + 1 >= before.rowCount;
    follow.followRight =
        !paused && before.firstColumn + before.visibleColumns + timelineCount >= before.columnCount;
    return follow;
}

ChartView ApplyFollow(const ViewFollow &follow, ChartView after, bool lockTop)
{
    after.firstRow = follow.followBottom ? after.rowCount - after.visibleRows : follow.keptRow;
    after.firstColumn = follow.followRight ? after.columnCount - after.visibleColumns : follow.keptColumn;
    if (lockTop)
        after.firstRow = FirstDataRow;
    after.firstRow = std::max(after.firstRow, FirstDataRow);
    after.firstColumn = std::clamp(after.firstColumn, 1, std::max(after.columnCount - 1, 1));
    return after;
}

int PageLeft(const ChartView &view)
{
    return std::max(view.firstColumn - view.visibleColumns + 1, 1);
}

int PageRight(const ChartView &view)
{
    const int right =
        std::min(view.columnCount - view.visibleColumns + 1, view.firstColumn + view.visibleColumns - 1);
    return std::clamp(right, 1, std::max(view.columnCount - 1, 1));
}

int IndexJumpColumn(const QString &lapLabel, int clickedColumn, qsizetype unflaggedLaps, qsizetype slotCount,
                    int timelineCount)
{
    bool isNumber = false;
    int lap = lapLabel.trimmed().toInt(&isNumber);
    if (!isNumber)
        lap = clickedColumn;
    // With 2 pre-start slots and 3 timelines, lap 1 is slot 2 and begins at column 7.
    const qsizetype slot =
        std::clamp<qsizetype>(unflaggedLaps + lap - 1, 0, std::max<qsizetype>(slotCount - 1, 0));
    return int(slot) * timelineCount + 1;
}
