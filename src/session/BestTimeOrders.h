#pragma once

#include "session/CompetitorInfo.h"

// The orders that rank cars by time rather than by race position. Each is built by insertion in
// competitor-list order, so cars the rules do not separate keep that order.

// Whether BestTimeOrder ranks the cars by their best laps at every moment, kept by SortByOverallBestTime
// alone: so in a race, where the positions the results messages carry are starting positions, not a
// ranking of times. In other sessions the qualifying and results messages place the cars in it.
bool BestTimeOrderFollowsBestLaps();

// BestTimeOrder over DisplayCompetitors by OverallBestTime; cars without one follow by laps (more first),
// then elapsed time (less first); a car with neither a best time nor any time is left out. Writes each
// listed car's OverallRank and the slot's Value (its Laps).
void SortByOverallBestTime();

// NonTowLapOrder over DisplayCompetitors by BestNonTowTime, with the same rules; writes NonTowRank.
void SortByBestNonTowLap();

// The car's best run of LiveSessionInfo.QLaps consecutive green, timed, untowed laps: QTime keeps the best
// total found so far. FromLap 0 searches only the latest run; a positive FromLap every run from that lap.
// Sets QFirstLap, and QLaps, QualifyingLaps and QStatus "Calc." when a lap after the run exists ("N/A" else).
void CalcRollingLapAverage(TCompetitorInfo &competitor, int32_t FromLap);

// QualifyingOrder over LiveCompetitors by complete runs and QTime (then Rank), every car exactly once;
// BestTimeOrder is made the same order. Writes QualifyingPosition.
void SortByRollingAverage();
