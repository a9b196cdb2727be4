#pragma once

#include "session/CompetitorInfo.h"

// From the last line the car crossed: the track section it is in (CurrentSection of its telemetry sample)
// and the lap distance where that section starts. A line that only ends a section (a speed trap inside a
// longer section) moves LastLine back to that section's start line.
void UpdateCurrentSection(TCompetitorInfo &competitor);
