#pragma once

#include "session/OrderView.h"

// Rebuilds from all laps at once what depends on which laps and sections count, after laps were struck out
// or reinstated, the tow threshold or filter changed, a section minimum was set, or a session was loaded:
// per lap the smallest gaps (MinimumGap, MinGapOnStraights on the tow timelines), each car's best sections
// and their sum, its best lap without tow and its fast-lap record, the session's best sections with their
// holders and their sum; then re-sorts NonTowLapOrder.
void ValidateLaps(const OrderView &view = displayOrderView());

// ValidateLaps a car at a time, for work cut into short steps: the start, each car of the view in its
// order, then the end give what one call gives.
void BeginLapValidation(const OrderView &view);
void ValidateCarLaps(TCompetitorInfo &car, const OrderView &view);
void EndLapValidation();
