#pragma once

#include "session/CompetitorInfo.h"

// A car's fuel strategy: the fuel used on each lap since its last stop (from its fuel readings, else
// estimated from the economy figures), the fuel left, the pit windows (latest laps to stop, counted back
// from the final lap on full tanks) and the fuel stops (laps at which it runs dry, counted forward).
// Laps are lap numbers, that is indices into LapList. Main thread only.
//
// After a lap is stored in LapList callers run, in this order: SeedFirstLapFuel (when the car sent a fuel
// reading), RecalculateLapFuel when ManualPitLapPending is set else UpdateLapFuel, CalibrateFuelEconomy,
// CalculatePitWindows, CalculateFuelStops.

// Upper bound of every planned lap count and of a lap list a fuel update may lengthen: far beyond any race,
// small enough that a bogus lap number or a tiny track length cannot exhaust memory or time.
constexpr int32_t MaxPlanningLaps = 10000;

// Litres per US gallon: the cars' fuel readings are litres.
constexpr double LitresPerGallon = 3.7854118;

bool IsCautionLap(int32_t lap);
bool IsGreenLap(const TCompetitorInfo &competitor, int32_t lap);
double FuelPerLap(const TCompetitorInfo &competitor, int32_t lap);
double FuelPerLapPlanned(const TCompetitorInfo &competitor, int32_t lap, int32_t currentLap);
// Laps the fuel reaches from after startLap on, at most MaxPlanningLaps.
int32_t LapsOnFuelForward(const TCompetitorInfo &competitor, int32_t startLap, int32_t currentLap,
                          double fuel);
// Laps the fuel reaches counting back from endLap (never below lap 1), at most MaxPlanningLaps.
int32_t LapsOnFuelBackward(const TCompetitorInfo &competitor, int32_t endLap, int32_t currentLap,
                           double fuel);

// A pit-lane passage that refuelled: one without a time, or one not shorter than the minimum stop times.
bool IsCountedPitStop(const TCompetitorInfo &competitor, int index);
int32_t CountedPitLap(const TCompetitorInfo &competitor);
int32_t NextLapToPlan(const TCompetitorInfo &competitor);
int32_t PlanningStartLap(const TCompetitorInfo &competitor);
int32_t FinalLap(const TCompetitorInfo &competitor);

// Gallons used from the last counted stop to the end of the lap, from the car's readings.
bool FuelUsedSinceStop(const TCompetitorInfo &competitor, int32_t lap, double &fuel);
double FuelRemaining(const TCompetitorInfo &competitor);

void SeedFirstLapFuel(TCompetitorInfo &competitor, int32_t lap);
void UpdateLapFuel(TCompetitorInfo &competitor, int32_t lap);
void RecalculateLapFuel(TCompetitorInfo &competitor);
void CalibrateFuelEconomy(TCompetitorInfo &competitor, int32_t lap);

// Pit-entry note: the car entered the pit lane; the lap is planned as a stop until a passage settles it.
void SetManualPitLap(TCompetitorInfo &competitor);
void ClearManualPitLap(TCompetitorInfo &competitor);

void CalculatePitWindows(TCompetitorInfo &competitor);
void CalculateFuelStops(TCompetitorInfo &competitor);
int32_t NextFuelStopAfter(const TCompetitorInfo &competitor, int32_t lap, int32_t defaultLap);

void UpdateLastPitLap(TCompetitorInfo &competitor);
void DeletePitStop(TCompetitorInfo &competitor, int index);

// Ticks to drive the pit-lane section at 50 mph plus 5 seconds; 0 without a pit-lane section or length.
int32_t DefaultMinimumPitStopTime();
// Pit windows and fuel stops of every live competitor, in list order; with lapFuelFirst each car's lap fuel
// is computed again before them.
void RecalculateAllPitWindows(bool lapFuelFirst = false);
