#pragma once

#include "session/CompetitorInfo.h"
#include "ui/grid/CellStyle.h"

#include <functional>

// What the stop table's cells are painted from: the window's checks, the shared colours and the cars.
struct PitWindowsCellOptions
{
    bool shadeRows = true;     // "Shade Rows"
    bool carColorRows = false; // "Car Color Rows"
    int rowsToShade = 1;
    TColor gridColor = clWhite;
    TColor fontColor = clBlack;
    TColor titleColor = clSilver;
    TColor shadedRowColor = clSilver;
    TColor teamCarColor = clYellow;
    TColor highlightColor = clAqua;
    TColor defaultCarColor = clWhite;
    int teamFontGrow = 0;
    QString followedCars; // the user's own car first
    // The car of a number, never added; null when the list holds none.
    std::function<const TCompetitorInfo *(const QString &number)> findCar;
};

// The number a "Nr" cell names: the first "K" and then the first "C" taken out, trimmed.
QString PitStopCarNumber(const QString &cell);

// Title row: centred on the title colour without its first "*". Data rows: shaded in blocks of
// rowsToShade, the followed cars in their colours, the car's own colour with "Car Color Rows", italic
// while it is off the track, its colours in the "Nr" cell, numbers right-aligned under a title holding a
// ".", and a silver line along each cell's right edge.
CellStyler PitWindowsCellStyle(const PitWindowsCellOptions &options);
