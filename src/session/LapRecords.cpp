/*
 * Grows a lap list to a wanted length; a longer list stays untouched.
 */
#include "session/LapRecords.h"

#include <algorithm>

void LengthenLapList(TLapTimesArray &laps, qsizetype length)
{
    if (length <= laps.size())
        return;
    if (length > laps.capacity())
        laps.reserve(std::max(length, MaxSessionLaps + 1));
    laps.setLength(length);
}
