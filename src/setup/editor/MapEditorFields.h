#pragma once

#include "mainwindow/MainWindowNeighbours.h"

#include <QString>

// The numeric edits of the Track map page over the primary map's numbers: what a typed text sets and what
// each edit shows.
enum class MapField {
    RefreshInterval, // ms, rounded; below 1 refused
    CautionSpeed,    // mph
    WindowOpacity,   // whole percent 0..100 of the window's alpha
    CarOpacity,      // percent 0..100 of the cars' alpha
    MinimumSpacing,
    TrackWidth, // whole pixels, at least 1
    SlowThreshold,
};

// Takes the typed text into values; false, and values unchanged, when the text is empty, not a number or
// outside the field's range.
bool TakeMapField(MapField field, const QString &text, MapEditorValues &values);

// The text the field's edit shows for values.
QString MapFieldText(MapField field, const MapEditorValues &values);
