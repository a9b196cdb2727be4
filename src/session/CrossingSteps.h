#pragma once

#include "session/CompetitorInfo.h"

#include <functional>

// The steps that apply a line crossing of the bridge to the live model, shared by its two handlers (the
// bridge client's own and the main window's): the crossing stored in its lap, the timeline's time-ordered
// list with the passes it reveals, and the car's latest-line state. Main thread.

// The crossing stored under timeline `ti` in the car's lap `crossing.Lap` (the lap list grown to twice the
// lap, the lap's crossings to the track's timelines) and, when that lap is the car's fastest, in its copy.
// `fastLapToTimelines` grows the fast lap's crossings to all timelines instead of just up to `ti`.
void StoreCrossingInLap(TCompetitorInfo &car, int ti, const TCrossingInfo &crossing, bool fastLapToTimelines);

// Inserts the crossing into its timeline's list in ascending elapsed time; equal times keep arrival order.
// `placedBefore` runs for each crossing moved up one place for it and answers whether the insertion goes on:
// false stores the crossing where the insertion has got to.
void InsertTimelineCrossing(TLineCrossings &line, const TCrossingInfo &crossing,
                            const std::function<bool(const TCrossingInfo &moved)> &placedBefore = {});

// The race passes rule: the car of `moved` crossed timeline `ti` after `car`, which crossed it in lap `lap`;
// when it was ahead at the nearest earlier line of its lap, that lap was passed once more. False when the
// moved crossing's car is not in the session.
bool CountTimesPassed(const TCompetitorInfo &car, int lap, int ti, const TCrossingInfo &moved);

// The car's latest line: its label, timeline and track line, its elapsed time as the 32-bit value of the
// last line (false, with nothing more changed, when it does not fit), and its gap on track.
bool SetLatestLine(TCompetitorInfo &car, int ti, const TCrossingInfo &crossing);

// The main window's handling of a bridge crossing: stored in its lap (the fast lap's crossings grown to all
// timelines) and in its line's list first, whatever its time; a crossing later than the car's latest then
// moves the car on: its line, its pit status (a car coming into the pit lane under the chequered flag of a
// race is marked finished and keeps its status), its lap start, its section, the status lists and its
// projected crossing. Neither the planned pit lap nor the car's current lap changes. True when the car moved
// on (the windows that follow crossings refresh).
bool StoreAndApplyCrossing(const TCrossingInfo &crossing);
