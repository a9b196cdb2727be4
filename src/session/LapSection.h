#pragma once

#include "session/LapRecords.h"

// The track's "LAP" section runs from the control line round to it: a lap's entry of it is the lap itself,
// filled from the lap's record (its time, end and flag), not from a section message.

// Fills the lap's entry of the "LAP" section, the track's section `section`; the lap's section list grows
// to reach it.
void FillLapSection(TLapTimes &lap, int section);
