#pragma once

#include "session/CompetitorInfo.h"

#include <QString>

// Counts the passes made on the car between two of its consecutive crossings (prevLine at prevTime, then
// thisLine at thisTime) from the crossing log: every car that crossed both lines in between passed it. The
// passing car's lap and sections of its crossing get a pass, the passed car's a time passed. Pit-lane lines
// and passes under yellow count nothing.
void UpdatePasses(TCompetitorInfo &competitor, int32_t prevTime, const QString &prevLine, int32_t thisTime,
                  const QString &thisLine);
