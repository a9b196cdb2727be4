#pragma once

#include "mainwindow/LayoutTemplate.h"

class IniFile;

// The program settings a layout template carries besides its grids and windows: colours, thresholds, digits,
// panel sizes and fonts. Some are read at every load, some only when the main settings file is loaded as the
// start-up layout; some are written at every save, the fonts only by the save at close.

enum class TemplateLoad {
    Never,
    Always,
    MainSettingsMode, // only when the main window loads the main settings file as its layout
};

// Reads the template's keys into the settings: those of every load, plus those of the main settings mode
// when `mainSettingsMode` (the fonts included).
void ReadTemplateSettings(const IniFile &layout, bool mainSettingsMode);
// Writes the keys every save writes; the fonts too when `withFonts` (the save at close).
void WriteTemplateSettings(IniFile &layout, bool withFonts);

// Settings only the templates carry.
extern double DiffThreshold;         // [SessionResults] "DiffThreshold"
extern qint32 PitBoxToPitOutTime;     // ticks ([PitStops] "PitBoxToPitOutTime")
// The points table of "Points.txt", read by every template load.
extern PointsTable Points;
