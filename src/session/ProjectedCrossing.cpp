#include "session/ProjectedCrossing.h"

#include "session/ProjectedOrders.h"

void UpdateProjectedCrossing(TCompetitorInfo &competitor, int)
{
    Q_UNUSED(competitor);
    SortByProjectedPosition();
}
