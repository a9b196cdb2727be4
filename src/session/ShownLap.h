#pragma once

#include "session/CompetitorInfo.h"

#include <QString>

// The lap records of a car as the windows compare and show them, so that a car's best lap, or its
// absence, reads the same in every window.

// A lap record without the ranking's hour: a lap time or section time of one hour or more is none (0).
TLapTimes ShownLap(const TLapTimes &record, int ticksPerMs);

// What a lap record of a car stands for: its best lap (`FastLapTimes`), best sections or best rolling lap.
// The section ranking gives a record without a time one hour, in the lap and in each untimed section, to
// rank it last: that hour is no time here. A best lap the lap list does not hold (driven before the program
// joined the session) takes the best lap time and number the feed gave, without sections.
TLapTimes ShownLap(const TCompetitorInfo &car, TLapTimes TCompetitorInfo::*slot, int ticksPerMs);

// The lap time of that lap alone, without a copy of the record: 0 for none.
qint64 ShownLapTime(const TCompetitorInfo &car, TLapTimes TCompetitorInfo::*slot, int ticksPerMs);

// Whether a lap or section time is one: above 0 and below the ranking's hour.
bool IsShownTime(qint64 ticks, int ticksPerMs);

// What a caption or a printed title says for a lap that has no time.
QString NoLapTimeText();
