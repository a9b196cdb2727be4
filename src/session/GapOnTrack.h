#pragma once

#include "session/OrderView.h"

// Marks the windows put on cars: the gap on the road to the car ahead, the biggest mover since the start
// and the last car still on the lead lap.

// GapOnTrackText of a car on track from its GapOnTrack: the time text, with "*" under half a second, "+"
// under a quarter and "**" under a tenth. A car not "Active", or past the known timelines, gets an empty
// text; a gap of 0 or less keeps the old text.
void FormatGapToCarAhead(TCompetitorInfo &Competitor);

// Index of the car that gained most places from StartPosition to Rank (the better placed on a tie); -1 for
// an empty list.
qint32 FindBiggestMover(const OrderView &view = displayOrderView());

// Index of the last car on the lead lap: in a race the nearest car on the road ahead of the projected
// leader, round the circuit; in other sessions the last car in TrackOrder. Only cars running on track
// count: "Active", last line not in the pit lane, not of class "Safety", own flag neither K nor C. -1 when
// none does.
qint32 FindLastCarOnLap(const OrderView &view = displayOrderView());
