#include "session/LapAverages.h"

#include "session/ModelSettings.h"

#include <algorithm>
#include <limits>

int32_t AverageLapTime(const DynArray<TLapTimes> &LapList, int32_t MaxTime, const QString &TrackStatusFilter,
                       const QString &LapStatusFilter)
{
    const int64_t limit = MaxTime != 0 ? MaxTime : MaxLapTime;
    // A 64-bit total: a day of laps at ten ticks per millisecond passes 32 bits.
    int64_t sum = 0;
    int64_t count = 0;
    for (const TLapTimes &lap : LapList) {
        if ((limit != 0 && lap.LapTime >= limit) || lap.LapTime <= 0)
            continue;
        if (!TrackStatusFilter.isEmpty() &&
            lap.TrackStatus.compare(TrackStatusFilter, Qt::CaseInsensitive) != 0)
            continue;
        if (!LapStatusFilter.isEmpty() && lap.LapStatus.compare(LapStatusFilter, Qt::CaseInsensitive) != 0)
            continue;
        if (lap.LapTime > std::numeric_limits<int64_t>::max() - sum)
            break; // only laps of absurd lengths get here, and only without a limit
        sum += lap.LapTime;
        ++count;
    }
    if (count == 0)
        return 0;
    int64_t average = sum / count;
    const int64_t twiceRest = 2 * (sum % count);
    if (twiceRest > count || (twiceRest == count && average % 2 != 0))
        ++average;
    return int32_t(std::min<int64_t>(average, std::numeric_limits<int32_t>::max()));
}
