#pragma once

#include "ui/grid/CellStyle.h"

class GridModel;

// What the lap chart draws its cells with, taken from the settings and the window at each refresh.
struct LapChartPaint
{
    TColor titleColor = clSilver;
    TColor shadedRowColor = clWhite;
    int rowsToShade = 1; // 0 or less: no shading
    TColor windowColor = clWhite;
    TColor highlightColor = clAqua;
    TColor teamCarColor = clYellow;
    TColor pitColor = clBlue;
    TColor alternateTireColor = clFuchsia;
    TColor defaultCarColor = clWhite;
    QString highlightCar; // empty: none
    QString teamCar;      // the team car's number
    QString followedCars; // comma-separated car numbers
    bool carColors = false;
    bool highlightTeamCars = false;
};

// A lap chart cell as drawn: its style, and whether a black line runs along its top (the car is a lap
// or more down).
struct LapChartCellLook
{
    CellStyle style;
    bool lapDownLine = false;
};

// Row 0 the lap numbers on the title colour, column 0 the positions, data cells coloured by their marks
// ("Y" yellow, "K" black, "*" lime, "R" red), framed for "A", "W" and "P", the highlighted car, the team
// car and the followed cars picked out, followed cars bold, and with "Car Colors" the cars' own colours.
LapChartCellLook LapChartCellStyle(const GridModel &grid, int column, int row, const LapChartPaint &paint);

// Whether a car number stands in a comma-separated list of car numbers.
bool InCarList(const QString &cars, const QString &number);
