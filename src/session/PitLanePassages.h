#pragma once

#include "session/CompetitorInfo.h"

// The pit-lane and stint steps of a crossing: a car's passages through the pit lane make up its PitStopList
// and PitStops; the pit-in line ends its stint and the pit-out line starts the next.

// The crossing opened the pit-lane section in lap `lap`.
void RecordPitLaneEntry(TCompetitorInfo &competitor, const TCrossingInfo &crossing, int lap);
// The crossing closed the pit-lane section opened in lap `lap`; `section` is that lap's entry.
void RecordPitLaneExit(TCompetitorInfo &competitor, const TCrossingInfo &crossing, int lap,
                       const TSectionTimes &section);
// After the sections of a crossing: the control line refreshes the running stint, the pit lines end and
// start stints.
void ApplyStintTrigger(TCompetitorInfo &competitor, const TCrossingInfo &crossing);
// The measured stationary time of the car's stop in lap `lap` (ticks), kept as the lap's time of the STOPTIME
// section, the track's section `section`. False when the car has no such lap or the lap no such section.
bool StoreStopTime(TCompetitorInfo &competitor, int lap, int section, int64_t ticks);
