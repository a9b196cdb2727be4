#pragma once

#include "windows/laps/LapRowStyle.h"
#include "windows/laps/SplitGridText.h"

class ResultTable;

// What the split analysis grid paints with, taken once per fill.
struct SplitPaint
{
    LapPaint paint; // the row look and the display view's cars
    SplitGridLayout layout;
    bool carColorRows = false; // "Car Color Rows"
    bool heatMap = false;      // "Heat Map β"
    bool useAlternateSectionNames = false;
    bool excludeOtherClasses = false;
    TColor sessionBestColor = 0x00FF00;
    ArrayOfHeatMap stages;
    int p1 = -1;             // P1's index in paint.cars; -1 when the order has no slot 1
    QList<int> classLeaders; // per class its leader's index in paint.cars
    int ticksPerMs = 1;
    // With "Average Times" the heat map compares with the leader's row of the table.
    const ResultTable *table = nullptr;

    static SplitPaint fromModel(const SplitGridLayout &layout, const ResultTable *table);
};

// A cell of the grid. Title cells show a section's alternate name when those are in use. A data cell starts
// from the row look of its car (the row's "Nr", or its group's in the individual layout); section cells of
// the car ranked first in the section take the session best colour, and with the heat map a section's time
// takes the stage of its percentage to P1's (or, excluding other classes, to the class leader's) best time.
CellStyle SplitCellStyle(const GridModel &grid, int column, int row, const SplitPaint &paint);
