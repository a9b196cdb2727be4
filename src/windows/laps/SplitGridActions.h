#pragma once

#include "windows/laps/SplitCellStyle.h"

#include <QString>

// What the split analysis grid's clicks and prompts mean, without a screen.

// The table field a header double-click sorts by: "Rank", "No", "Driver", "LapTime" for the theoretical
// lap and its delta, a section group's time field; empty where nothing sorts (the IDX and FL-OL columns,
// and every column in the individual layout).
QString SplitSortField(const GridModel &grid, int column, const SplitGridLayout &layout);

// The car number a data cell belongs to: the row's "Nr", or in the individual layout its group's.
QString SplitCarNumber(const GridModel &grid, int column, int row, const SplitGridLayout &layout);

// The hint of a click on a section cell: the car, the section and its shown value, and the lap, elapsed time
// and time of day of the car's best time there. Empty elsewhere, for an unknown car, and while `noHint`
// (the values shown are averages or from other sessions).
QString SplitCellHint(const GridModel &grid, int column, int row, const SplitPaint &paint, int decimals,
                      bool noHint);

// "Average Section Times": the prompt's default text, and an answer read. "25%" is a fraction (0.25), a
// plain number a count; a text that is not a number keeps the count; a negative one gives 1 and switches
// "Average Times" off.
QString AverageCountText(double count);
struct AverageCountChoice
{
    double count = 0;
    bool averageTimes = true;
};
AverageCountChoice ReadAverageCount(const QString &answer, double previous);
