#include "session/PitLanePassages.h"

void RecordPitLaneEntry(TCompetitorInfo &competitor, const TCrossingInfo &crossing, int lap)
{
    Q_UNUSED(competitor);
    Q_UNUSED(crossing);
    Q_UNUSED(lap);
}

void RecordPitLaneExit(TCompetitorInfo &competitor, const TCrossingInfo &crossing, int lap,
                       const TSectionTimes &section)
{
    Q_UNUSED(competitor);
    Q_UNUSED(crossing);
    Q_UNUSED(lap);
    Q_UNUSED(section);
}

void ApplyStintTrigger(TCompetitorInfo &competitor, const TCrossingInfo &crossing)
{
    Q_UNUSED(competitor);
    Q_UNUSED(crossing);
}
