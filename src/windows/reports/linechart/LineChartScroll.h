#pragma once

#include <QString>

// The crossing grid's view in cells: the first scrollable column and row shown, how many fit, and the
// grid's counts (column 0 and rows 0 and 1 are fixed).
struct ChartView
{
    int firstColumn = 1;
    int visibleColumns = 0;
    int columnCount = 1;
    int firstRow = 2;
    int visibleRows = 0;
    int rowCount = 2;

    bool operator==(const ChartView &) const = default;
};

// What a refresh keeps of the view, decided before the pass: a view at the bottom follows the last row, one
// within a slot of the right end follows the end unless paused; otherwise the first row and column stay.
struct ViewFollow
{
    bool followBottom = false;
    bool followRight = false;
    int keptRow = 2;
    int keptColumn = 1;
};
ViewFollow PlanFollow(const ChartView &before, int timelineCount, bool paused);
// The view after the pass, from the grid's new counts; "Lock Top" keeps the first data row.
ChartView ApplyFollow(const ViewFollow &follow, ChartView after, bool lockTop);

// "<<<" and ">>>": the first column a page to the left or right, within the grid.
int PageLeft(const ChartView &view);
int PageRight(const ChartView &view);

// The lap index's jump: the first column of the lap's slot (the lap is the row's label, or the clicked
// column's index when the label is not a number), within the slots held.
int IndexJumpColumn(const QString &lapLabel, int clickedColumn, qsizetype unflaggedLaps, qsizetype slotCount,
                    int timelineCount);
