#pragma once

#include "session/OrderView.h"

// Gaps of every car in the view's running order to the leader and to the car above (laps, ticks and the
// texts the grids show), then LeaderNumber and, in a race, LeaderLap of the view's session record and of
// the record it was taken from. Part of BuildRunningOrder; the order must be filled.
void UpdateRunningOrderGaps(const OrderView &view);

// Whole laps C is behind X by their completed laps: one fewer while C runs ahead of X on the road within
// the lap (X has not caught it up yet); 0 when C is not behind.
qint32 LapsBehindOnRoad(const TCompetitorInfo &C, const TCompetitorInfo &X);

// The gap text of C behind X, a car ahead of it in an order, by the rule the running order's gap texts
// follow: in a race the time or the laps behind X, else the difference of their fast laps (empty unless C
// is slower). The class gap columns measure within a class with it.
QString RunningOrderGapText(const TCompetitorInfo &C, const TCompetitorInfo &X, const TSessionInfo &Session);

// A gap of Ticks as the grids show it: time text with minutes when ShowMinutes is on, else seconds with
// exactly the session's Decimals (7 significant digits, like 83.457).
QString GapTimeText(qint64 Ticks, const TSessionInfo &Session);
