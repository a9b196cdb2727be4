#pragma once

#include "session/CompetitorInfo.h"

// A car's line crossings become section times: every section that starts at the crossed line opens in the
// car's current lap, every section that ends there closes in the lap that opened it. A closed section gives
// its SectionLog row, the car's and the session's best sections, the car's green average and the caution
// reference; the same pass records pit-lane passages and opens and closes stints.

// The crossing just stored in lap `lap` (CrossingLap when -1) at timeline `line` (the car's
// LastTimeLineIndex when -1) (regenerate off), or every lap's section times rebuilt from the crossings
// already stored (regenerate on: no rows, passages or stints). A crossing that arrived late is stored in the
// earlier lap it belongs to, at its own line, and passes that lap.
void ProcessLineCrossing(TCompetitorInfo &competitor, bool regenerate, int lap = -1, int line = -1);

// One crossing of the car, as ProcessLineCrossing hands it on: its sections open and close in the lap it
// is stored in (CrossingLap when -1), or in lap Laps while the session clock has not run.
void ProcessCrossing(TCompetitorInfo &competitor, const TCrossingInfo &crossing, int lap = -1);
