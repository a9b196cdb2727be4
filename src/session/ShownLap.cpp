/*
 * Filters lap records for display: both ShownLap functions work on a copy and leave the car's
 * record as it is, and IsShownTime decides for lap and section times alike what counts as a time.
 */
#include "session/ShownLap.h"

#include <algorithm>

namespace {

qint64 hourTicks(int ticksPerMs)
{
    // 36,000,000 ticks at 10 per millisecond; a TicksPerMs of 0 counts as 1.
    return qint64(3600000) * std::max(1, ticksPerMs);
}

} // namespace

bool IsShownTime(qint64 ticks, int ticksPerMs)
{
    return ticks > 0 && ticks < hourTicks(ticksPerMs);
}

TLapTimes ShownLap(const TLapTimes &record, int ticksPerMs)
{
    TLapTimes lap = record;
    if (!IsShownTime(lap.LapTime, ticksPerMs))
        lap.LapTime = 0;
    const auto hasNoTime = [ticksPerMs](const TSectionTimes &e) {
        // A section already at 0 needs no change, so it does not by itself cause the copy below.
        return e.SectionTime != 0 && !IsShownTime(e.SectionTime, ticksPerMs);
    };
    if (std::any_of(lap.Sections.begin(), lap.Sections.end(), hasNoTime)) {
        // Sections of its own: the record's stay as the ranking left them.
        lap.Sections = lap.Sections.copy();
        for (TSectionTimes &e : lap.Sections)
            if (hasNoTime(e))
                e.SectionTime = 0;
    }
    return lap;
}

TLapTimes ShownLap(const TCompetitorInfo &car, TLapTimes TCompetitorInfo::*slot, int ticksPerMs)
{
    TLapTimes lap = ShownLap(car.*slot, ticksPerMs);
    if (lap.LapTime == 0) {
        lap.LapTime = ShownLapTime(car, slot, ticksPerMs);
        // The lap number changes only together with a feed time; without one the record's own
        // number stays.
        if (lap.LapTime != 0)
            lap.Lap = car.FastLap;
    }
    return lap;
}

qint64 ShownLapTime(const TCompetitorInfo &car, TLapTimes TCompetitorInfo::*slot, int ticksPerMs)
{
    if (const qint64 own = (car.*slot).LapTime; IsShownTime(own, ticksPerMs))
        return own;
    if (slot == &TCompetitorInfo::FastLapTimes && IsShownTime(car.FastTime, ticksPerMs))
        return car.FastTime;
    return 0;
}

QString NoLapTimeText()
{
    return QStringLiteral("no time");
}
