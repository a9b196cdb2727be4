#pragma once

#include "windows/laps/LapRowStyle.h"

class GridModel;

// What the lap times grid paints with, taken once per refresh.
struct LapTimesPaint
{
    LapPaint paint;
    TColor towLapColor = 0x808080; // "TowLapColor"
    bool carColorRows = false;     // "Car Color Rows"
    bool showAverages = true;
    int carRow = 1;
    int firstLapRow = 2;
};

// A lap cell: the car's row look, then its marks, each taken out of the text: "Y" a yellow brush, "R" and
// "P" red (the later wins: a pit lap under caution is red), "A" a frame in the alternate tyre colour, "T"
// the tow lap colour, on a brush brightened by 25% when the two are too alike.
CellStyle LapCellStyle(const QString &text, int row, const QString &car, const LapTimesPaint &paint);

// Any cell of the grid: labels and the rows naming cars as titles, the header rows by their meaning (white
// ranks and car numbers, lime times and green averages, yellow caution averages), lap cells as above.
CellStyle LapTimesCellStyle(const GridModel &grid, int column, int row, const LapTimesPaint &paint);
