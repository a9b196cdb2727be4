#pragma once

#include "session/CompetitorInfo.h"

#include <vector>

// How the cars rank by one of their lap records (best lap, best sections or best rolling lap), read as every
// window shows the record (ShownLap): a best lap the lap list does not hold ranks by the feed's best lap
// time, and the ranking's hour is no time. A faster time ranks first, equal times in list order, and a car
// without a time has no rank (0). Every reader of these ranks takes them from here when it reads, so that a
// rank copied with a lap, or left by an older ranking, is never shown for one.

using LapSlot = TLapTimes TCompetitorInfo::*;

// Each car's rank by the lap time of its record `slot`, by list index.
std::vector<int> LapTimeRanks(const ArrayOfCompetitors &cars, LapSlot slot, int ticksPerMs);
// Each car's rank by its time in section `section` of its record `slot`, by list index.
std::vector<int> SectionTimeRanks(const ArrayOfCompetitors &cars, LapSlot slot, int section, int ticksPerMs);

// One car's rank of the two above, for a reader of one car that refreshes often: one pass over the cars.
int LapTimeRank(const ArrayOfCompetitors &cars, qsizetype car, LapSlot slot, int ticksPerMs);
int SectionTimeRank(const ArrayOfCompetitors &cars, qsizetype car, LapSlot slot, int section, int ticksPerMs);

// Gives the cars without a rank in `ranks` the places after every ranked car, in list order, as a ranking
// that counts no time as an hour places them.
void PlaceUntimedLast(std::vector<int> &ranks);
