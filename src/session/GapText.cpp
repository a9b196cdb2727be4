#include "session/GapText.h"

#include "common/FormatFixed.h"
#include "session/ModelGlobals.h"

QString GapText(qint64 ticks, int precision, int decimals)
{
    const int32_t ticksPerMs = LiveSessionInfo.TicksPerMs;
    // At one or ten ticks a millisecond the time is an exact decimal of seconds, and most gaps are written
    // from its digits without formatting a double; a gap that needs rounding takes the double's text.
    const int scale = ticksPerMs == 1 ? 3 : ticksPerMs == 10 ? 4 : -1;
    if (scale > 0) {
        if (std::optional<QString> text = FormatFixedExact(ticks, scale, precision, decimals))
            return *std::move(text);
    }
    return FormatFixed(double(ticks) / 1000 / ticksPerMs, precision, decimals);
}
