#pragma once

#include <cstdint>

// What the last look through a car's laps found for its best time of one section, and under which rules:
// a new time then needs only the laps it may have changed, not all of the car's laps again.
struct SectionBestScan
{
    int32_t lap = 0;      // the lap of the best time; 0 = no lap gave one
    int64_t time = 0;     // that time
    int32_t through = -1; // the last lap looked at; -1 = never looked
    // The settings that decide which times count, as they were then.
    bool ignoreInLapTimes = false;
    bool towFilter = false;
    int32_t towThreshold = 0;
    int64_t placeholder = 0; // the "no time" hour in ticks

    bool sameRules(const SectionBestScan &other) const
    {
        return ignoreInLapTimes == other.ignoreInLapTimes && towFilter == other.towFilter &&
               towThreshold == other.towThreshold && placeholder == other.placeholder;
    }
};
