#pragma once

// Rebuilds ProjectedOrder from the projections of the cars.
void SortByProjectedPosition();
