/*
 * Converts ticks to seconds or speeds and formats them for the results, with every conversion
 * going through one tick rate that is raised to at least 1, so no division by zero occurs.
 */
#include "session/ResultsTimeText.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "common/Units.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SessionInfo.h"

#include <algorithm>

namespace {

int ticksPerMs(const TSessionInfo &session)
{
    return std::max(session.TicksPerMs, 1);
}

} // namespace

double ResultsSeconds(qint64 ticks, const TSessionInfo &session)
{
    return double(ticks) / 1000 / ticksPerMs(session);
}

int ResultsDecimals(const TSessionInfo &session)
{
    return std::clamp(std::min(session.Decimals, ResultsDigits), 0, 9);
}

QString ResultsSecondsText(double seconds, int decimals)
{
    return ShowMinutes ? SecondsToTimeText(seconds, true, decimals) : FormatFixed(seconds, 7, decimals);
}

QString ResultsTimeText(qint64 ticks, const TSessionInfo &session)
{
    return ResultsSecondsText(ResultsSeconds(ticks, session), ResultsDecimals(session));
}

int ResultsSpeedDecimals()
{
    return std::clamp(std::min(ResultsDigits, 3), 0, 3);
}

QString ResultsSpeedText(double miles, qint64 ticks, const TSessionInfo &session)
{
    if (ticks <= 0)
        return {};
    // At 10 ticks per millisecond, 2.5 miles in 400000 ticks (40 seconds) give 225 miles per hour.
    double speed = miles / double(ticks) * 3600000.0 * ticksPerMs(session);
    if (session.Metric)
        speed *= KmPerMile;
    return FormatFixed(speed, 7, ResultsSpeedDecimals());
}

qint64 LapTimeCeiling()
{
    // Widened before multiplying: at 1000 ticks per millisecond the product is 3599000000, beyond
    // a 32-bit int.
    return qint64(3599000) * ticksPerMs(LiveSessionInfo);
}

bool IsShownLapTime(qint64 ticks)
{
    return ticks >= 0 && ticks < LapTimeCeiling();
}
