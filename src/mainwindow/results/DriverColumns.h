#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns that show single facts about a car and its drivers. A team driver's best
// lap time and lap are its DriverValue1 and DriverValue2; the current driver is found by name without
// adding an unknown one.

CellOut WriteImprovement(const WriterArgs &args);   // "Imp": places gained since the start (may be negative)
CellOut WriteMarker(const WriterArgs &args);        // "MKR": the overall results message's marker
CellOut WriteDriverId(const WriterArgs &args);      // "DriverID": entry id "/" driver id, or the driver id
CellOut WriteTireLaps(const WriterArgs &args);      // "TireLaps": laps on primary/alternate/wet tyres
CellOut WriteAlwaysEmpty(const WriterArgs &args);   // "License", "Rating": no source, always empty
CellOut WriteDriverFastTime(const WriterArgs &args); // "DriverFLTime": the current driver's best lap time
CellOut WriteDriverFastLap(const WriterArgs &args); // "DriverFL": lap of the current driver's best lap
CellOut WriteLapsToPass(const WriterArgs &args);    // "L2Pass": laps until the team car and this car meet
CellOut WriteHybrid(const WriterArgs &args);        // "Hybrid": "+" deploying, "*" regenerating, level %
CellOut WriteHybridGauge(const WriterArgs &args);   // "HybridG": the hybrid level drawn as a battery

// Laps on each tyre kind over the car's stints: a running stint counts the laps up to the lap in progress
// on the tyres now fitted; tyre texts with "A" are alternates, else with "W" wets, else primaries.
struct TireLapCounts
{
    int primary = 0;
    int alternate = 0;
    int wet = 0;
};
TireLapCounts CountTireLaps(const TCompetitorInfo &car);
