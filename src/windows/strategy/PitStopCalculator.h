#pragma once

#include "session/CompetitorInfo.h"

#include <QList>
#include <QString>
#include <utility>

// The pit stop calculator's arithmetic: the caution periods the user expects in the rest of the race, and
// for every car the stops it still needs with them, the laps it must pit by and the laps its windows open.
// Fuel in US gallons and lengths in miles, as the model keeps them.

// One typed row of the caution grid: start and end lap texts.
using CautionCells = std::pair<QString, QString>;

// The rows whose trimmed texts are both whole numbers with the end not below the start, as typed (overlaps
// and order kept); other rows are skipped.
DynArray<TLapRange> ReadCautionRanges(const QList<CautionCells> &cells);

// Laps the car still has to run: its own laps to go with individual max laps, else the scheduled laps less
// its laps; never below 0, and 0 without scheduled laps.
int RemainingLaps(const TCompetitorInfo &car, int scheduledLaps, bool individualMaxLaps);

// How many of the car's next n laps (Laps + 1 .. Laps + n) are expected caution laps (IsCautionLap).
int CautionLapsAhead(const TCompetitorInfo &car, int n);

// The full tanks the car still needs for r laps of which k are caution laps, beyond the fuel it has: the
// shortfall's ratio to the tank rounded up. Caution laps burn at the yellow economy, or nothing without
// one; 0 without a track length, tank or green economy.
int StopsNeeded(const TCompetitorInfo &car, int r, int k, double trackLength);

// Lap numbers joined with ", ".
QString LapListText(const DynArray<int32_t> &laps);

struct PitStopCalculatorRow
{
    QString number;
    QString lastName;
    QString stops;
    QString fuelStops;  // "Pit By (Lap)"
    QString pitWindows; // "Pit Window Open"
};

// Every car in list order: its stops needed, then its pit windows and fuel stops recomputed with the
// caution ranges in force, written into the car.
QList<PitStopCalculatorRow> PitStopCalculatorRows(ArrayOfCompetitors &cars, int scheduledLaps,
                                                  bool individualMaxLaps, double trackLength);
