#include "session/GapText.h"

#include "common/FormatFixed.h"
#include "session/ModelGlobals.h"

QString GapText(qint64 ticks, int precision, int decimals)
{
    return FormatFixed(double(ticks) / 1000 / LiveSessionInfo.TicksPerMs, precision, decimals);
}
