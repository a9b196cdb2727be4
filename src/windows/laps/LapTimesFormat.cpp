/*
 * Converts tick counts to seconds or speeds and writes them with the units and decimals the
 * struct's fields choose.
 */
#include "windows/laps/LapTimesFormat.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"

QString LapTimesFormat::time(double ticks, int precision) const
{
    const double secs = ticks / 1000.0 / ticksPerMs;
    return showMinutes ? SecondsToTimeText(secs, true, decimals) : FormatFixed(secs, precision, decimals);
}

QString LapTimesFormat::speed(double miles, double ticks) const
{
    // 2.5 miles in 45000 ticks at 1 tick per ms is 200 mph, or 321.869 km/h; ticks must not be 0.
    const double mph = miles / ticks * 3600000.0 * ticksPerMs;
    return FormatFixed(metric ? mph * 1.609344 : mph, 7, 3);
}

QString LapTimesFormat::seconds(double ticks, int digits) const
{
    return FormatFixed(ticks / 1000.0 / ticksPerMs, 7, digits);
}
