#include "session/LineCrossing.h"

void ProcessLineCrossing(TCompetitorInfo &competitor, bool regenerate)
{
    Q_UNUSED(competitor);
    Q_UNUSED(regenerate);
}

void ProcessCrossing(TCompetitorInfo &competitor, const TCrossingInfo &crossing)
{
    Q_UNUSED(competitor);
    Q_UNUSED(crossing);
}
