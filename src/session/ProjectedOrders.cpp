#include "session/ProjectedOrders.h"

void SortByProjectedPosition()
{
}
