#include "feed/CompletedLap.h"

// The lap's LapFuel and that of skipped laps; filled in with the lap fuel computation.
void UpdateCompletedLapFuel(CompletedLap &) {}
