#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the results columns read from a car's lap lists: the n-th fastest lap ("3rdFTime", and the
// exact "2ndFTime"), one lap's time and rank ("LAP_n", "LRank_n"), a qualifying lap's rank ("QRank_n"), the
// average of the n fastest laps ("TOP_n", "TOP_p%") and the fastest lap without alternates, with and without
// push-to-pass ("FTwoA", "FTwOT", "FTwoOT"). Numbers outside a list give the zero time or an empty cell.

CellOut WriteNthFastTime(const WriterArgs &args);    // n-th fastest lap; speed with the speed flag
CellOut WriteSecondFastTime(const WriterArgs &args); // "2ndFTime": the family's n = 2
CellOut WriteLapTime(const WriterArgs &args);        // "LAP_n"
CellOut WriteLapRank(const WriterArgs &args);        // "LRank_n"
CellOut WriteQualifyingLapRank(const WriterArgs &args); // "QRank_n"
CellOut WriteTopAverage(const WriterArgs &args);     // "TOP_n"
CellOut WriteFastNoAlternates(const WriterArgs &args);  // "FTwoA"
CellOut WriteFastWithPushToPass(const WriterArgs &args); // "FTwOT": time "(" activations ")"
CellOut WriteFastNoPushToPass(const WriterArgs &args);  // "FTwoOT"

// Ticks of the n-th fastest lap at or after the car's best in its sorted lap list; 0 past the list's last
// entry (which is never shown).
qint64 NthFastestLapTime(const TCompetitorInfo &car, qint64 n);
