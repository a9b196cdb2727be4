/*
 * Traces a selected grid cell back to the live model and gathers the details of that car's lap.
 * The column gives the lap, the text the car, and the row its place in the lap's order list, which
 * orderEntry must count just as the build filled the rows. The outcome stays Empty until all
 * lookups agree, so an early return needs no clearing.
 */
#include "windows/reports/lapchart/LapChartDetails.h"

#include "common/TimeText.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"
#include "windows/reports/lapchart/LapChartBuild.h"

namespace {

QString ticksText(qint64 ticks)
{
    // At 10 ticks per ms, 905000 ticks are 90.5 seconds. A rate of 0 or less counts as 1, which
    // avoids dividing by zero.
    const double perMs = LiveSessionInfo.TicksPerMs > 0 ? LiveSessionInfo.TicksPerMs : 1;
    return SecondsToTimeText(double(ticks) / 1000.0 / perMs, true, LiveSessionInfo.Decimals);
}

// The index of the row-th car the competitor list knows in a lap's order list, as the build placed it.
qsizetype orderEntry(const DynArray<TLapInfo> &order, int row)
{
    int placed = 0;
    for (qsizetype k = 1; k < order.size(); ++k) {
        // Only known cars raise the count: with 12, an unknown 99 and 7 in the list, row 2 is car
        // 7 at index 3.
        if (FindCompetitor(order[k].Number) >= 0 && ++placed == row)
            return k;
    }
    return -1;
}

} // namespace

LapChartSelection SelectLapChartCell(const GridModel &grid, int column, int row)
{
    LapChartSelection selection;
    if (column < 1 || row < 1)
        return selection;
    selection.car = LapChartCarNumber(grid.cell(column, row));
    // Set before the empty test, so selecting an empty cell also takes the highlight off the
    // previous car.
    selection.highlight = true;
    if (selection.car.isEmpty())
        return selection;
    const qint32 index = FindCompetitor(selection.car);
    if (index < 0) {
        selection.outcome = LapChartSelection::Outcome::Unchanged;
        selection.highlight = false;
        return selection;
    }
    // The model may have changed since the grid was built: a lap or an entry gone leaves the panel empty.
    const int lap = column - 1;
    const TCompetitorInfo &car = LiveCompetitors[index];
    if (lap >= car.LapList.size() || car.LapList[lap].Lap != lap || lap >= LapOrderTable.size())
        return selection;
    const DynArray<TLapInfo> &order = LapOrderTable[lap];
    const qsizetype first = orderEntry(order, 1);
    const qsizetype own = orderEntry(order, row);
    // If the list was refilled since the build, this row may now belong to another car, and its
    // gaps would be wrong.
    if (first < 0 || own < 0 || order[own].Number != selection.car)
        return selection;

    const TLapTimes &record = car.LapList[lap];
    LapChartDetails &details = selection.details;
    details.nr = selection.car;
    details.driver = record.Driver;
    details.lap = QString::number(record.Lap);
    details.elapsedTime = ticksText(record.ElapsedTime);
    details.lapTime = ticksText(record.LapTime);
    details.leader = order[first].Number;
    details.behindLeader = ticksText(record.ElapsedTime - order[first].ElapsedTime);
    if (row > 1) {
        // Needs no check for -1: the car at this row was found in the same list, so the row before
        // it exists.
        const qsizetype ahead = orderEntry(order, row - 1);
        details.gapBehind = ticksText(record.ElapsedTime - order[ahead].ElapsedTime);
        details.carInFront = order[ahead].Number;
    }
    selection.outcome = LapChartSelection::Outcome::Shown;
    return selection;
}
