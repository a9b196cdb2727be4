#pragma once

// Rebuilds ProjectedOrder over the display view: in a race the order on the road (lap, line, first at the
// line), otherwise by projected best time. Writes ProjectedOrderRank, and in a race ProjectedRank. With no
// flag yet, or under "C" or "U", the order stays as it is.
void SortByProjectedPosition();
