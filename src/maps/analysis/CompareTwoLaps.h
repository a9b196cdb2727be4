#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <QString>
#include <optional>

// "Compare 2 Laps": which two laps a map compares, and its caption.

// The competitor index of a car code: for "P1" and "X" the car in position 1 of `resultsOrder` (when it
// holds a car), else the car of that number; -1 when there is none.
qint32 CompareCarIndex(const QString &carCode, const TArrayOfScoreboard &resultsOrder);

// The lap a lap code names: "BL" best lap, "OPT" optimal lap ("X": the session's optimal lap), "RL" best
// rolling lap, "CL" the lap in progress, "LL" the last completed lap, else a lap number; none when the car
// has no such lap.
std::optional<TLapTimes> CompareLapOf(const TCompetitorInfo &car, const QString &carCode,
                                      const QString &lapCode, const TLapTimes &sessionOptimal);

struct ComparedLaps
{
    TLapTimes first;
    TLapTimes second;
};
// Both laps of the stored codes, from `competitors` (the display view) with indexes checked against
// `liveCount`; none when either is missing.
std::optional<ComparedLaps> ChooseComparedLaps(const QString &regNr1, const QString &lapCode1,
                                               const QString &regNr2, const QString &lapCode2,
                                               const ArrayOfCompetitors &competitors, qsizetype liveCount,
                                               const TArrayOfScoreboard &resultsOrder,
                                               const TLapTimes &sessionOptimal);

// "Compare Map" while docked, else both cars with each lap's number and time in seconds (`decimals`
// decimals, the locale's separator).
QString CompareCaption(bool docked, const QString &regNr1, const TLapTimes &lap1, const QString &regNr2,
                       const TLapTimes &lap2, int ticksPerMs, int decimals);
