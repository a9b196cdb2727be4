#pragma once

#include "session/LapRecords.h"

#include <QList>

// Laps without a time (LapTime 0) take this value, so they sort behind every timed lap and keep it.
constexpr int64_t NoLapTime = 3599999;

// Sorts values[0 .. last] ascending.
void SortIntegers(QList<int32_t> &values, int last);

// Sorts the laps by LapTime, fastest first; laps without a time get NoLapTime and go last, equal times
// keep their order. The sorted laps are copies in storage of their own.
void SortLapsByTime(TLapTimesArray &laps);
