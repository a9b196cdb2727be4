/*
 * Converts raw bridge numbers into the forms the program stores or shows; out-of-range input gives
 * a fallback text, -1 or, in Int32Of, an exception.
 */
#include "bridge/RecordValues.h"

#include "common/NumberText.h"

#include <cmath>
#include <limits>
#include <stdexcept>

qint32 Int32Of(double value)
{
    const double truncated = std::trunc(value);
    // The test is negated so that NaN, which fails both comparisons, throws too instead of
    // reaching the cast.
    if (!(truncated >= std::numeric_limits<qint32>::min() && truncated <= std::numeric_limits<qint32>::max()))
        throw std::range_error("value outside 32 bits");
    return qint32(truncated);
}

QString FlagStateLetter(int state)
{
    static const char Letters[] = "GYRWKC";
    return state >= 0 && state < 6 ? QString(QLatin1Char(Letters[state])) : QStringLiteral("U");
}

QString FlagStateText(int state)
{
    static const char *const Texts[] = {"Green", "Yellow", "Red", "White", "CHECKERED", "COLD", "WARM"};
    return state >= 0 && state < 7 ? QString::fromLatin1(Texts[state]) : QStringLiteral("UNKNOWN");
}

qint64 MicrosecondsToTicks(double microseconds, int ticksPerMs)
{
    return TruncOrMinusOne(microseconds / 1000.0 * ticksPerMs);
}

double BridgeTicksToDateTime(double ticks)
{
    // A day has 864000000000 units and 1970-01-01 is day 25569, so 432000000000 ticks give
    // 25569.5, noon of that day.
    return ticks / 864000000000.0 + 25569.0;
}

QString LapGapText(qint32 laps, qint32 microseconds)
{
    // With 0 laps, 1234500 microseconds give "1.2345"; with 2 laps the time is ignored and the
    // text is "2 L".
    if (laps <= 0)
        return QString::number(microseconds / 1000000.0, 'g', 15);
    return QString::number(laps) + QStringLiteral(" L");
}
