#pragma once

#include "session/OrderView.h"

// The running order the windows show: the starting grid before a race starts, laps and elapsed time in a
// race, the fastest lap in any other session. Rebuilds the view's running order by insertion, sets every
// car's Rank and gap fields, the session's leader fields and the view's class leaders. The view's running
// order is the published one (ResultsOrder, or the replay copy's), so the new order is live as soon as the
// pass ends.
void BuildRunningOrder(const OrderView &view = displayOrderView());
