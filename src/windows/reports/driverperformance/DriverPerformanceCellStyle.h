#pragma once

#include "ui/grid/CellStyle.h"

class ResultTable;

// What the driver performance grid draws its cells with, taken from the settings at each draw.
struct DriverPerformancePaint
{
    TColor windowColor = clWhite;
    TColor shadedRowColor = clSilver;
    TColor teamCarColor = clYellow;
    TColor highlightColor = clAqua;
    TColor defaultCarColor = clWhite;
    QString followedCars;
    bool carColorRows = false;
    bool showMinutes = false;
    int decimals = 3;
};

// A cell of a row of the report (record counts from 1 down the grid): shaded every other record, followed
// cars picked out (the first, the team car, in its own colour), with "Car Color Rows" the car's colours;
// "P" the record's place, times empty for 0, else fixed-point or, with minutes shown, as time text.
CellStyle DriverPerformanceCellStyle(const ResultTable &table, int row, int record, const QString &field,
                                     const DriverPerformancePaint &paint);
