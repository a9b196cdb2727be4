#include "session/LapSorting.h"

#include <algorithm>

void SortIntegers(QList<int32_t> &values, int last)
{
    last = int(std::min<qsizetype>(last, values.size() - 1));
    if (last < 1)
        return;
    std::sort(values.begin(), values.begin() + last + 1);
}

void SortLapsByTime(TLapTimesArray &laps)
{
    if (laps.size() < 2)
        return;
    // Storage of its own first: the lap list this was copied from keeps its order and its zero times.
    laps = laps.copy();
    for (TLapTimes &lap : laps) {
        if (lap.LapTime == 0)
            lap.LapTime = NoLapTime;
    }
    // "No time" goes last even where a real lap is slower (seven minutes at ten ticks per millisecond);
    // stable, so equal times keep their lap order.
    std::stable_sort(laps.begin(), laps.end(), [](const TLapTimes &a, const TLapTimes &b) {
        const bool aTimed = a.LapTime != NoLapTime;
        const bool bTimed = b.LapTime != NoLapTime;
        if (aTimed != bTimed)
            return aTimed;
        return a.LapTime < b.LapTime;
    });
}
