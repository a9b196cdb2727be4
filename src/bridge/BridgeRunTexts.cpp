/*
 * Turns the numeric states, types and times of a run into the texts and date-time values the
 * session uses. Unlisted numbers get a fallback text, so callers need no range check.
 */
#include "bridge/BridgeRunTexts.h"

#include "common/DateTimeValue.h"

#include <cmath>

QString RunSessionStatusText(qint64 state)
{
    switch (state) {
    case 0:
    case 1:
    case 2:
    case 3:
        return QStringLiteral("In Progress");
    case 4:
        return QStringLiteral("CHECKERED");
    case 5:
        return QStringLiteral("COLD");
    case 6:
        return QStringLiteral("WARM");
    default:
        return QStringLiteral("Unknown");
    }
}

QString RunTrackStatusLetter(qint64 state)
{
    switch (state) {
    case 0:
        return QStringLiteral("G");
    case 1:
        return QStringLiteral("Y");
    case 2:
        return QStringLiteral("R");
    case 3:
        return QStringLiteral("W");
    case 4:
        return QStringLiteral("K ");
    case 5:
        return QStringLiteral("C");
    default:
        return QStringLiteral("U");
    }
}

QString RunTypeLetter(qint64 runType)
{
    switch (runType) {
    case 0:
        return QStringLiteral("P");
    case 1:
        return QStringLiteral("Q");
    case 2:
        return QStringLiteral("R");
    default:
        return QStringLiteral("T");
    }
}

double BridgeTicksToDateTime(qint64 ticks)
{
    // One day is 864,000,000,000 units, so that count gives UnixEpochDays + 1.
    return double(ticks) / BridgeTicksPerSecond / SecondsPerDay + UnixEpochDays;
}

qint32 StartTimeOfDayTicks(double dateTime, int ticksPerMs)
{
    // The negated test also catches NaN, which must not reach the integer conversion.
    if (!(dateTime > 0))
        return 0;
    // 45000.75 leaves 0.75 of a day, 64,800,000 ms, or 648,000,000 at 10 ticks per ms.
    const double msOfDay = (dateTime - std::floor(dateTime)) * MsPerDay;
    return qint32(std::trunc(msOfDay * ticksPerMs));
}

QString FlagStateLetter(qint64 state)
{
    // Only state 4 differs, giving the letter without its trailing blank.
    return state == 4 ? QStringLiteral("K") : RunTrackStatusLetter(state);
}
