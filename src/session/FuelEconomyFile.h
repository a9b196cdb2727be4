#pragma once

#include "session/CompetitorInfo.h"
#include "session/SessionInfo.h"

class IniFile;

// FuelEconomy.ini in the data folder: a [FuelEconomy] section of defaults and a [Car_<number>] section per
// car, economies in miles per US gallon and capacities in US gallons. Every reader of the file goes through
// here, so a car added to a session and the pit windows read the same figures the editor saved.

struct FuelEconomyFigures
{
    double green = 0;    // mpg under green
    double yellow = 0;   // mpg under yellow
    double capacity = 0; // gallons
};

QString FuelEconomyFileName();

// The car's figures: its own section over the defaults section over 3.25 / 7.0 / defaultCapacity.
FuelEconomyFigures ReadFuelEconomy(const IniFile &file, const QString &number, double defaultCapacity);
// The defaults the editor shows and gives cars without an economy: [FuelEconomy] Green and Yellow over
// 3.2 / 8.0 (capacity 0).
FuelEconomyFigures ReadFuelEconomyDefaults(const IniFile &file);
// The car's own section over the figures given (capacity 0).
FuelEconomyFigures ReadCarFuelEconomy(const IniFile &file, const QString &number, double green,
                                      double yellow);
// [FuelEconomy] PaceLaps; 2 when absent.
int ReadFuelPaceLaps(const IniFile &file);

void WriteFuelEconomyDefaults(IniFile &file, double green, double yellow, int paceLaps);
void WriteCarFuelEconomy(IniFile &file, const QString &number, double green, double yellow);

// The earliest lap of each remaining stop with a full tank of `capacity` gallons at `green` mpg on a track
// of `trackLength` miles over `scheduledLaps` laps plus `paceLaps`: the last stop is one tank's laps before
// the end, each earlier one a tank's laps before the next. None without a track, an economy or a tank; no
// more than one a lap of the race (and MaxPlanningLaps), however small the tank.
DynArray<int32_t> PitWindowsFromEconomy(double capacity, double green, double trackLength, int scheduledLaps,
                                        int paceLaps);

// Where the stint fuel rebuild runs from: the editor's Save, which keeps a current lap that already holds a
// plausible value, or a reload of one car's figures for the pit windows.
enum class StintFuelRebuild { Save, Reload };

// The fuel used since the last stop, lap by lap up to the car's current lap: the pace laps at yellow
// economy, then each lap at green economy when it and the lap before ran green, else at yellow.
void RebuildStintFuel(TCompetitorInfo &car, StintFuelRebuild variant, double trackLength, int paceLaps);

// The car reloaded from the file, with its pit windows and stint fuel recomputed; unchanged without a track
// length. The caller stores the copy back.
TCompetitorInfo getFuelEconomy(TCompetitorInfo car, const IniFile &file, const TSessionInfo &session,
                               double fuelCapacity);
