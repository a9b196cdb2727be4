#pragma once

#include "session/LapRecords.h"

// Main thread: the bridge's own handler of a line crossing. The car (added when missing) takes a crossing
// later than its latest as its line, lap start and pit status; every crossing is stored in its lap and in its
// timeline's list, counting the passes it reveals in a race. `burstRunning` leaves the status lists to the
// burst's end; `now` is the local date-time of the crossing's arrival.
void UpdateLineCrossing(const TCrossingInfo &linecrossing, bool burstRunning, double now);
