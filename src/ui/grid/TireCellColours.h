#pragma once

#include "ui/grid/CellStyle.h"

// The colours the windows' tyre columns share. What the alternate compound's text and a wet tyre look like
// differs between windows, so each window passes its own.
struct TireColours
{
    TColor alternate;     // the alternate compound's colour from the settings
    TColor alternateText; // the text drawn on it
    TColor wet;
    TColor wetText;
};

// Colours a tyre cell by the compound letter its text starts with: 'A' alternate, 'P' primary (black),
// 'W' wet, anything else white. An empty cell keeps its colours.
void ColourTireCell(CellStyle &style, const TireColours &colours);
