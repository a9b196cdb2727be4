#pragma once

#include "session/CompetitorInfo.h"

// How each car compares section by section: its rank among all cars in every section of its fast lap, best
// sections and best rolling lap, and its four delta laps (fast lap, best sections and best rolling lap
// against the reference car, best sections against TheoreticalBestLap) with their sections ranked from the
// largest loss down, which the delta maps colour.

// Ranks the three lap slots of every live car per section and by lap time, by the rule every window reads
// (ShownLapRanks). A slot without a time in a section, or without a lap time, is given one hour there and
// ranks behind every car with a time.
void RankBestSections();

// The four delta laps of C. The reference car is the leader of ResultsOrder, or in a race the holder of the
// best time when there is one; without a reference car only the delta to TheoreticalBestLap is refreshed.
void UpdateSectionDeltas(TCompetitorInfo &C);

// RankBestSections, then UpdateSectionDeltas for every live car in list order.
void RecalculateAllSectionStats();

// Result := A minus B section by section, with the sections ranked. The section lists of A and B are
// resized to the track's section count on the way; the lap time delta is set only when both laps have one.
TLapTimes &CompareLaps(TLapTimes &Result, TLapTimes &A, TLapTimes &B, bool ByPercent);

// Writes each delta section's Rank: losses first, largest first. Sub-sections rank ahead of their parent
// ("S1A", "S1B" ahead of "S1"); custom sections are then ranked once more among themselves. ByPercent
// compares deltas as shares of the section times in Base.
void RankSectionDeltas(DynArray<TSectionTimes> &Deltas, const DynArray<TSectionTimes> &Base, bool ByPercent);

// Rebuilds the line crossings of C's fast lap (lap FastLap) from its section elapsed times and makes it the
// car's FastLapTimes. A fast lap outside the lap list changes nothing.
void SetFastLapData(TCompetitorInfo &C);
