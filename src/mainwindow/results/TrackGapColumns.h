#pragma once

#include "mainwindow/results/ResultWriters.h"
#include "session/LapRecords.h"

// Writers of the results columns that measure a car against the traffic around it on track: the gaps to the
// cars ahead and behind on the road, the smallest gap to a car ahead during the fast and the last lap (how
// much tow the lap had), and the best lap run without a tow with its rank.

CellOut WriteGapOnTrack(const WriterArgs &args);  // "GapOnTrack": behind the car ahead on the road
CellOut WriteGapToNext(const WriterArgs &args);   // "GapToNext": ahead of the car behind on the road
CellOut WriteTowFastLap(const WriterArgs &args);  // "Tow FL": smallest gap during the fast lap
CellOut WriteTowLastLap(const WriterArgs &args);  // "Tow LL": smallest gap during the last lap, in seconds
CellOut WriteNonTowFastLap(const WriterArgs &args);   // "NTFLap"
CellOut WriteNonTowFastTime(const WriterArgs &args);  // "NTFTime"
CellOut WriteNonTowFastSpeed(const WriterArgs &args); // "NTFSpeed"
CellOut WriteNonTowRank(const WriterArgs &args);      // "NTR"

// The number of the car ahead at the lap's smallest gap: the crossing or section whose gap is the lap's
// MinimumGap names it; the car ahead at the lap's end when none does.
QString TowCarOf(const TLapTimes &lap);
