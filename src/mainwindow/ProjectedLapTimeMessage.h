#pragma once

#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <QString>

// What "Test ProjLapTime" shows for one car after its projection was recomputed, each value in seconds with
// three decimals (ticksPerMs ticks per millisecond): its projected lap time, its fast lap plus the projected
// delta, P1's fast lap plus the car's delta to the reference car, and its rolling lap. The P1 line is left
// out unless resultsOrder has a car of `cars` in slot 1. Lines are separated by line breaks.
QString ProjectedLapTimeMessage(const TCompetitorInfo &car, const TArrayOfScoreboard &resultsOrder,
                                const ArrayOfCompetitors &cars, qint32 ticksPerMs);
