#pragma once

#include "session/LapSorting.h"

// A car's second-best lap in its time order: the entry after the first one not faster than its fast time.
// None when the order ends before it.
inline const TLapByTime *SecondBestInTimeOrder(const LapTimeOrder &order, int64_t fastTime)
{
    qsizetype j = 0;
    while (j < order.size() && order[j].LapTime < fastTime)
        ++j;
    return j + 1 < order.size() ? &order[j + 1] : nullptr;
}
