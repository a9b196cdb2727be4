#pragma once

#include "session/CarRecords.h"
#include "session/LapRecords.h"

// A car's pit-stop list (its PitStopList): pit-lane passages in ascending lap, an entry with a lap below 0
// being free. Both bridge records that fill it keep that order.

// A PitStop record's stop: an entry timed by the crossings one lap later becomes this stop's lap, a stop
// between two others is inserted between them; the entry takes the lane time when there is one.
void EnterPitStop(DynArray<TSectionTimes> &list, const TPitStop &stop, const QString &sectionName);

// A section time of the pit lane: a passage that began in the lap before (across the start/finish line)
// stays one entry and keeps its lap; otherwise the time goes in at its lap.
void FilePitLaneTime(DynArray<TSectionTimes> &list, const TSectionTimes &time, const QString &sectionName);
