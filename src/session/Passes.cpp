#include "session/Passes.h"

void UpdatePasses(TCompetitorInfo &competitor, int32_t prevTime, const QString &prevLine, int32_t thisTime,
                  const QString &thisLine)
{
    Q_UNUSED(competitor);
    Q_UNUSED(prevTime);
    Q_UNUSED(prevLine);
    Q_UNUSED(thisTime);
    Q_UNUSED(thisLine);
}
