#pragma once

#include "common/Colors.h"

// Colours and sizes the main window's grids are painted with; the main window loads them from its
// settings ([Colors], [Layout], [Team], [SessionResults]) and the track map's settings.
struct GridPaintSettings
{
    TColor gridColor = clWhite;   // the grids' own background
    TColor gridFontColor = clBlack;
    TColor titleColor = 0xC0C0C0;     // [Colors] "Title"
    TColor shadedRowColor = 0xC0C0C0; // [Colors] "Shaded"
    int rowsToShade = 1;              // [Layout] "RowsToShade"
    TColor teamCarColor = 0x00A5FF;   // [Colors] "TeamCar"
    TColor highlightColor = 0x00A5FF; // [Colors] "Highlight"
    int teamFontGrow = 0;             // [Team] "GrowFont"
    bool teamBoldFont = false;        // [Team] "BoldFont"
    TColor lappedCarColor = 0xC0C0C0; // [Colors] "LappedCar"
    TColor deltaR1Color = 0x0000FF;
    TColor deltaR2Color = 0x0045FF;
    TColor deltaR3Color = 0x00A5FF;
    TColor deltaRColor = 0xCBC0FF;
    TColor deltaGColor = 0x008000;       // [Colors] "DeltaG"
    TColor sessionBestColor = 0x00FF00;  // [Colors] "SessionBest"
    TColor personalBestColor = 0xE6E0B0; // [Colors] "PersonalBest"
    TColor warnColor = 0x00A5FF;         // [Colors] "Warn"
    TColor alertColor = 0x0000FF;        // [Colors] "Alert"
    TColor alternateTireColor = 0x0000FF; // track map settings
    TColor pitColor = 0x0000FF;           // track map settings
    double holdTime = 50000; // [SessionResults] "HoldTime": ticks above 1, a share of a lap below 1; 0 = off
};
