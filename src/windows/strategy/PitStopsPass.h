#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"
#include "session/SessionInfo.h"
#include "windows/strategy/PitWindowsPainter.h"

#include <QList>
#include <functional>

class GridModel;
class PitStopTexts;
class TextMetrics;

// The pit windows' stop table: one row per shown car in running order with its position, number, name,
// total pit-lane time, fuel left, next required stop and, pair by pair, its past stops latest first with
// their pit-lane times. The same pass keeps the fuel plan of the cars current (economy reloaded while a car
// has none, lap fuel while it is not computed, and in races fuel stops, pit windows and the next stop lap in
// GreenFlagStops) and gives each row its chart band: past stints, window bars, then the current element.
// Other names met for the record fields read here: FuelStopLaps = FuelStops, ScheduledLaps = TotalLaps,
// RaceLapsToGo = LeaderLapsToGo, LapsToGo = CarLapsToGo, LastPit = LastPitLap, a pit stop's PitInTOD =
// StartTime, SessionStartTOD = StartTime, TimeOfDayOffset = ElapsedOffset,
// LapFuelCalculated = LapFuelRecalculated.

// The window's check items the table follows.
struct PitStopsOptions
{
    bool showAllCars = true;        // "Show All Cars"
    bool individualMaxLaps = true;  // "Individual Max Laps"
    bool fullName = true;           // "Full Name"
    bool includeStintLength = true; // "Include Stint length"
    bool drawAllPitStops = true;    // "Draw All PitStops"
    bool drawDriver = false;        // "Draw Driver"
};

struct PitStopsInputs
{
    ArrayOfCompetitors &cars; // the display view's list: the fuel plan is written into it
    const TArrayOfScoreboard &order;
    const TSessionInfo &session;
    int liveTicksPerMs = 1; // the live session's, for the running pit time's test
    PitStopsOptions options;
    QString followedCars;
    bool showMinutes = true;
    int pitStopDigits = 3;
    int tableHeight = 0; // pixels, for the two-line rows of "Draw Driver"
    // Reloads a car's fuel economy and tank from the settings; run for a car whose green economy is 0.
    std::function<void(TCompetitorInfo &)> reloadEconomy;
};

// The band of one table row; its elements' Y and h are set when the row's place on screen is known.
struct PitStopBand
{
    int row = 0;
    QList<BandElement> elements;
};

struct PitStopsResult
{
    bool filled = false;           // false: no track length, table and chart left as they are
    bool checkShowAllCars = false; // no car was shown: the next pass should show every car
    QList<PitStopBand> bands;      // one per written row, in row order
};

// Fills the grid and the cars' fuel plans; rows after the last shown car are emptied and cut off. The past
// stops' texts come from `texts`, which the table's owner keeps from one pass to the next.
PitStopsResult PitStopsPass(const PitStopsInputs &inputs, GridModel &grid, const TextMetrics &metrics,
                            PitStopTexts &texts);

// "A" for a text beginning with "A", "W" for "W", else "P".
QString TyreLetter(const QString &tireType);
