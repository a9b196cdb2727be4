#pragma once

#include "session/CompetitorInfo.h"

// Rebuilds ProjectedOrder over the display view: in a race the order on the road (lap, line, first at the
// line), otherwise by projected best time. Writes ProjectedOrderRank, and in a race ProjectedRank. With no
// flag yet, or under "C" or "U", the order stays as it is.
void SortByProjectedPosition();

// The place in its class that the car's ProjectedRank would give it: one more than the cars of its class
// (same ClassNr, or the same class name while the class is unresolved) that would still be ahead, those
// ranked above the projected rank and, when the car would lose places, the car now at that rank. 0 when the
// car has no projected rank.
int32_t ProjectedClassPosition(const TCompetitorInfo &car, const ArrayOfCompetitors &cars);
