#pragma once

#include "mainwindow/results/ResultWriters.h"

// Writers of the qualifying columns, above all of the oval run (warm-up lap and timed laps run alone).
// "QWU", "QL1".."QL4", "QTotal", "QTarget" and "QTotal+" show speeds with Show As Speed.

// Lap n of the run: 0 the warm-up ("QWU"), 1..4 the timed laps ("QL1".."QL4"). "N/A" for a lap the run
// does not hold, "-" for one not run yet; the car's own laps stand in while the run list is not filled.
CellOut QualifyingLapCell(const WriterArgs &args, int n);
template <int Lap> CellOut WriteQualifyingLap(const WriterArgs &args)
{
    return QualifyingLapCell(args, Lap);
}
CellOut WriteQualifyingLapCount(const WriterArgs &args); // "QLaps"
CellOut WriteQualifyingRank(const WriterArgs &args);     // "QRank"
CellOut WriteQualifyingAttempt(const WriterArgs &args);  // "QAttempt"
CellOut WriteQualifyingDay(const WriterArgs &args);      // "QDay"
CellOut WriteQualifyingStatus(const WriterArgs &args);   // "QStatus"
CellOut WriteQualifyingTotal(const WriterArgs &args);    // "QTotal": total time or average speed
CellOut WriteQualifyingSpeed(const WriterArgs &args);    // "QSpeed": average speed of the run
CellOut WriteQualifyingLapTime(const WriterArgs &args);  // "QLTime": average lap of the run
CellOut WriteQualifyingTarget(const WriterArgs &args);   // "QTarget": lap the car on its run needs to tie
CellOut WriteProjectedQualifyingTotal(const WriterArgs &args); // "QTotal+"
