#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Settings and diagnostics the session model reads. The main window and the track map load them from their
// settings files; they live here, below those windows, so the model needs nothing above it.

extern qint32 LapsToAverage;   // green laps averaged for a car's lap time ([SessionResults] "LapsToAverage")
extern double FuelCapacity;    // default tank capacity, US gallons ([PitStops] "FuelCapacity")
extern qint32 DefaultCarColor; // colour ($00BBGGRR) of cars without their own colours ([TrackMap] "CarColor")
// Colour ($00BBGGRR) of laps run on the alternate tyre ([TrackMap] "AlternateTireColor"), on maps and charts.
extern qint32 AlternateTireColor;
// Colour ($00BBGGRR) of the pit lane on the maps and every window that draws it ([TrackMap] "PitColor").
extern qint32 PitColor;
// Colour ($00BBGGRR) of the pass-around highlight on the maps and in the running order, red by default
// (set by the map's command, kept in the running order's section).
extern qint32 PassAroundColor;

// Section bests and tow laps.
extern qint32 CautionLapsToAverage; // yellow laps averaged into the caution reference (no setting changes it)
extern bool IgnoreInLapSectionTimes; // best sections only from laps whose LapStatus is "T"
extern bool TowFilter;               // best sections leave out sections run in another car's tow
extern qint32 TowThreshold;          // ticks; a gap on track at or below it counts as a tow

// Fuel and pit-window planning.
extern bool UseIndividualMaxLaps; // a car's final lap is its own laps plus its laps to go
extern bool UseTelemetryFuel;     // lap fuel from the cars' fuel readings when they send them
extern qint32 MinimumPitStopTime; // ticks ([PitStops] "MinimumTime"); a shorter pit-lane time is no stop
extern qint32 PitStopTime;        // ticks a pit stop is planned to take ([PitStops] "Time")
extern qint32
    PitStopRange; // ticks the post-pit marker reaches beyond PitStopTime ([PitStops] "PitStopRange")
extern double FuelFlowRate;           // gallons per second at refuelling ([PitStops] "FuelFlowRate")
extern qint32 MinimumRequiredPitTime; // ticks ([PitStops] "MinimumRequiredTime"); a shorter stop is marked

// Track labels: the pit-lane section and the timeline that starts it (the track rebuild keeps them).
extern QString PitLaneSectionName;
extern QString PitInTimeline;

// Display options of the main window the order passes read.
extern bool ShowMinutes;          // gap texts with minutes (option "m:ss.nnn")
extern qint32 LiveSectionsDigits; // decimals of the live-sections grid ([LiveSections] "Digits")

// One-line diagnostic the main window shows; the model sets it for failures the user should see.
extern QString CrossingStatusText;

// Database rows are written only while set; a replay without database writing clears it, and the model is
// still updated.
extern bool WriteToDatabase;

// Track message text set in the configuration editor; while not empty it replaces every received one.
extern QByteArray CustomTrackInfo;

// Path of the loaded track map outline; the track definition file is the same path with ".ini".
extern QString MapFileName;
// Folder of the track map files; a layout template's [TrackMap] "Path" sets it, the map windows read it.
extern QString MapsFolder;

// Read by the completed-lap handling.
// Ticks ([SessionResults] "MaxTrackTime"): on a track without pit lines a longer lap is a pit stop.
extern qint32 MaxTrackTime;
// Ticks ([SessionResults] "MaxLapTime"): laps at or above it are left out of lap-time averages.
extern qint32 MaxLapTime;
extern qint32 ResultsDigits; // decimals of the results grid ([SessionResults] "Digits")
extern qint32 LapFactor;  // lap-time multiple beyond which a lap is left out ([SessionResults] "LapFactor")
extern double HoldTime;   // ticks a changed value stays highlighted ([SessionResults] "HoldTime")
extern qint32 QRankLap;   // lap of the "Sort by QRank+" order; -1 off ([QRank] "Lap")
extern bool HideInactive; // option "Hide Inactive": cars overdue for a lap are marked "(Active)"
extern QString TowTimeLines; // timelines whose gaps decide a tow, each framed by commas; empty = every one
extern QString FollowedCars; // the user's own car first, then other followed cars, comma-separated

// A typed list of followed cars as the plain comma list FollowedCars holds: ",12, 5,,7," gives "12,5,7".
QString NormalizeFollowedCars(const QString &cars);
// "Find Car" on the followed-cars list, normalised: "X" or "x" empties it, "x" + number removes that car,
// anything else (one number or several, comma or blank separated) goes to the front, a car already in the
// list moving there. An empty answer leaves the list as it was.
QString FindCarList(const QString &followedCars, const QString &answer);

// Section deltas as a share of the section time rather than in ticks (option "Section Rank By %").
extern bool SectionRankByPercent;

// Folder of the program's day logs ([Log] "Path"), ending with "/"; default: the data folder's "Logfiles/".
extern QString LogPath;
// Read by the crossing projections: the lap time so far is summed from section times ([Application]
// "UseSectionTime").
extern bool UseSectionTime;

// Driving events from telemetry ([Telemetry] section).
extern qint32 BrakeThreshold;    // a brake value at or above it counts as braking
extern qint32 ThrottleThreshold; // a throttle value at or above it counts as throttle applied
extern double SteeringThreshold; // a steering change between two samples larger than it is a steering moment

// Start-up values of everything above.
void ResetModelSettings();
