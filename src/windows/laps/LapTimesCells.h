#pragma once

#include "windows/laps/LapTimesLayout.h"

#include <QString>

// What a lap shows in its cell of the lap times grid under a layout, and the lap rows' labels.

// The gaps of a lap that make it a tow lap.
bool IsTowLap(const TLapTimes &lap, qint32 towThreshold);

// The time and flag a lap is shown with: its own, or in section analysis the selected section's (no
// time and "U" when the lap has no entry for it).
struct ShownLap
{
    qint64 time = 0;
    QString trackStatus;
};
ShownLap ShownLapOf(const TLapTimes &lap, const LapTimesLayout &layout);
// A lap's time or speed, without marks; empty for no time, and with excludeSlow for a slow lap.
QString LapTimeText(qint64 time, const LapTimesLayout &layout, bool excludeSlow);
// "P", "R", "Y", "A" (a lap of the car's best rolling average from qFirstLap), "T" (a tow lap), in order.
QString LapMarks(const TLapTimes &lap, const QString &trackStatus, const LapTimesLayout &layout,
                 int qFirstLap);
// The label of lap row `index` (0: the first lap row): its number, or its slot's end as hh:mm:ss.
QString LapRowLabel(int index, const LapTimesLayout &layout);
