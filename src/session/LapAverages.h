#pragma once

#include "session/LapRecords.h"

#include <QString>

// The average of a car's lap times, in ticks, over the laps above 0 and below MaxTime (0: the MaxLapTime
// setting; a limit of 0 there too leaves every lap in). A non-empty filter keeps only the laps whose
// TrackStatus or LapStatus equals it, without regard to case. 0 when no lap counts; rounded to the
// nearest tick, halves to even.
int32_t AverageLapTime(const DynArray<TLapTimes> &LapList, int32_t MaxTime, const QString &TrackStatusFilter,
                       const QString &LapStatusFilter);
