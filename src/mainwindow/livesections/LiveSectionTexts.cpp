/*
 * Turns ticks into seconds, and a length with its ticks into a speed, by the session's tick rate,
 * and limits the decimals before the number is formatted.
 */
#include "mainwindow/livesections/LiveSectionTexts.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "mainwindow/livesections/LiveSectionsOptions.h"
#include "session/SessionInfo.h"

#include <algorithm>

namespace {

double secondsOf(qint64 ticks, const TSessionInfo &session)
{
    // A rate below 1 counts as 1, which keeps the divisor positive; 123456 ticks at 10 per
    // millisecond are 12.3456 seconds.
    return double(ticks) / 1000.0 / std::max(session.TicksPerMs, 1);
}

int timeDecimals(const TSessionInfo &session, const LiveSectionsOptions &options)
{
    // A session with 4 decimals and a grid with 3 digits give 3; a negative setting gives 0.
    return std::clamp(std::min(session.Decimals, options.digits), 0, 9);
}

} // namespace

QString LiveTimeText(qint64 ticks, const TSessionInfo &session, const LiveSectionsOptions &options)
{
    if (options.showMinutes)
        return SecondsToTimeText(secondsOf(ticks, session), true, timeDecimals(session, options));
    return LiveSecondsText(ticks, session, options);
}

QString LiveSecondsText(qint64 ticks, const TSessionInfo &session, const LiveSectionsOptions &options)
{
    return FormatFixed(secondsOf(ticks, session), 7, timeDecimals(session, options));
}

QString LiveSpeedText(double miles, qint64 ticks, const TSessionInfo &session, const LiveSectionsOptions &options)
{
    if (ticks <= 0)
        return {};
    // Half a mile in 90000 ticks at 10 per millisecond is 200 mph, or about 321.87 km/h.
    double speed = miles * 3600000.0 * std::max(session.TicksPerMs, 1) / double(ticks);
    if (session.Metric)
        speed *= 1.609344;
    return LiveSpeedDecimals(speed, options);
}

QString LiveSpeedDecimals(double value, const LiveSectionsOptions &options)
{
    return FormatFixed(value, 7, std::clamp(std::min(options.digits, 3), 0, 3));
}
