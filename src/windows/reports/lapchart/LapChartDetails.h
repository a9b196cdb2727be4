#pragma once

#include <QString>

class GridModel;

// The crossing details panel of the lap chart: the selected car's lap and the gaps to the leader and to
// the car in front at the end of that lap.
struct LapChartDetails
{
    QString nr, driver, lap, elapsedTime, lapTime, leader, behindLeader, carInFront, gapBehind;

    bool operator==(const LapChartDetails &) const = default;
};

// What selecting a cell does to the panel and to the highlighted car.
struct LapChartSelection
{
    enum class Outcome {
        Empty,     // a header cell, an empty cell, or a lap the model no longer holds: the panel empties
        Unchanged, // a car the competitor list does not know: nothing changes
        Shown,     // the details of the car's lap
    };
    Outcome outcome = Outcome::Empty;
    LapChartDetails details;
    // The car to highlight: the cell's car (empty for an empty cell); unchanged for a header cell.
    QString car;
    bool highlight = false;
};

// The selection of a cell of the lap chart's grid over the live model; times shown compact with the
// session's display decimals.
LapChartSelection SelectLapChartCell(const GridModel &grid, int column, int row);
