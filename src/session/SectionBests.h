#pragma once

#include "session/CompetitorInfo.h"
#include "session/TrackRecords.h"

// Per-section figures of the cars and the session: each car's best and green-average section times, the
// session's best section times (TheoreticalBestLap), the caution reference (IdealLap) and the reference lap.

// A section counts toward a theoretical best lap when its kind has "S" and no "P".
bool CountsTowardTheoreticalBest(const TSectionData &section);

// The theoretical best lap time of a lap's section times: the sum over the sections of Track that count.
// A counted section without a time (0 or less, or the one-hour "no time" placeholder and above) makes the
// whole sum 0, so a placeholder never turns into a lap time. Every theoretical-best sum goes through here.
int64_t TheoreticalBestSum(const DynArray<TSectionTimes> &sections);

// After a new time of section i: the car's green average of the section, or the caution reference.
void UpdateSectionBests(TCompetitorInfo &competitor, int section);

// The car's best time of section i from its laps as they are now (-1: every section); offers a changed
// best to the session and sums the car's theoretical best anew. Sets NewSectionData on a change.
void RecalculateBestSection(TCompetitorInfo &competitor, int section);
// The same after a new time of section i in lap `lap`, looking only at the laps that may have changed since
// the car's last look (the car's other laps unchanged in between), unless that look no longer holds.
void RecalculateBestSection(TCompetitorInfo &competitor, int section, int lap);

// Offers the car's best time of section i to TheoreticalBestLap; an equal time keeps the holder.
void UpdateSessionBestSection(const TCompetitorInfo &competitor, int section);

// Makes the leader's fast lap the session's ReferenceLap, with the time from the control line to each line.
void SetReferenceLap(const TCompetitorInfo &competitor);
