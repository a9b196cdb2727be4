#pragma once

#include "common/Colors.h"

class QPalette;

// The light and the dark look of the program: the colours the grids take from it until the settings load
// reads [Colors], and the widget palette.
struct ThemeColors
{
    TColor window;     // the main window's background
    TColor shadedRow;  // shaded rows of the grids
    TColor title;      // grid titles
    int graphBrighten; // percent every chart colour is brightened by
};

ThemeColors ThemeColorsFor(bool dark);

// The Fusion palette of the look.
QPalette ThemePalette(bool dark);

// Puts the application into the look: the Fusion style with the light or dark palette. A style that is not
// available leaves the current one.
void ApplyTheme(bool dark);
