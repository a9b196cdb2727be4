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

// One-line diagnostic the main window shows; the model sets it for failures the user should see.
extern QString CrossingStatusText;

// Path of the loaded track map outline; the track definition file is the same path with ".ini".
extern QString MapFileName;

// Start-up values of everything above.
void ResetModelSettings();
