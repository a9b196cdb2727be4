#pragma once

#include "session/CompetitorInfo.h"

// After every crossing of a car: its time into the lap, deltas to its own fast lap and to the reference
// car, rolling lap, best rolling lap, projected lap time and projected position; in oval qualifying its
// projected qualifying total and its place at its latest line. Ends with SortByProjectedPosition.
// The second argument is not used (callers pass 0).
void UpdateProjectedCrossing(TCompetitorInfo &competitor, int unused = 0);
