#pragma once

#include <QString>
#include <QtGlobal>

// Settings and diagnostics the session model reads. The main window and the track map load them from their
// settings files; they live here, below those windows, so the model needs nothing above it.

extern qint32 LapsToAverage;   // green laps averaged for a car's lap time ([SessionResults] "LapsToAverage")
extern double FuelCapacity;    // default tank capacity, US gallons ([PitStops] "FuelCapacity")
extern qint32 DefaultCarColor; // colour ($00BBGGRR) of cars without their own colours ([TrackMap] "CarColor")

// Track labels: the pit-lane section and the timeline that starts it (the track rebuild keeps them).
extern QString PitLaneSectionName;
extern QString PitInTimeline;

// Display options of the main window the order passes read.
extern bool ShowMinutes;          // gap texts with minutes (option "m:ss.nnn")
extern qint32 LiveSectionsDigits; // decimals of the live-sections grid ([LiveSections] "Digits")

// One-line diagnostic the main window shows; the model sets it for failures the user should see.
extern QString CrossingStatusText;

// Path of the loaded track map outline; the track definition file is the same path with ".ini".
extern QString MapFileName;

// Start-up values of everything above.
void ResetModelSettings();
