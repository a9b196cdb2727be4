#pragma once

#include "session/OrderView.h"

// The cars of the view by where they are on the circuit: TrackOrder (the car furthest round the lap
// first), PitLaneOrder (by position in the pit lane, or with MergePitLane by pit-in time) and
// TrackAndPitOrder (the track cars, in a race starting with the leader on the road, then the pit-lane cars).
// Sets each car's TrackPosition, settles CrossingLap of track cars without a completed lap, LapsBLeader of
// cars behind the first car on the road, and refreshes TeamCar. An empty view changes nothing.
void UpdateTrackStatusLists(bool MergePitLane, const OrderView &view = displayOrderView());
