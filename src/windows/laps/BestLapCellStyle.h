#pragma once

#include "windows/laps/BestLapGridText.h"
#include "windows/laps/LapRowStyle.h"

// What the best lap analysis grid paints with, taken once per fill.
struct BestLapPaint
{
    LapPaint paint; // the row look and the display view's cars
    BestLapGridLayout layout;
    bool carColorRows = false; // "Car Color Rows"
    bool heatMap = false;      // "Heat Map β"
    bool useAlternateSectionNames = false;
    bool excludeOtherClasses = false;
    TColor sessionBestColor = 0x00FF00;
    ArrayOfHeatMap stages;
    int leader = -1;         // the results leader's index in paint.cars; -1 when the order has no slot 1
    QList<int> classLeaders; // per class its leader's index in paint.cars
    int ticksPerMs = 1;

    static BestLapPaint fromModel(const BestLapGridLayout &layout);
};

// A cell of the grid. Title cells show a section's alternate name when those are in use. A data cell starts
// from the row look of its car (column 2's number) and has a silver right edge; in a section triple the
// car ranked first takes the session best colour, and with the heat map a section's time takes the stage
// of its fast lap's section time against the leader's (or, excluding other classes, the class leader's).
CellStyle BestLapCellStyle(const GridModel &grid, int column, int row, const BestLapPaint &paint);
