/*
 * Turns the lap times window's settings into prompt, caption and hint texts, and typed answers
 * back into values. The limit and count readers return nothing for an answer they cannot use,
 * while the reader of the laps to average returns a whole setting built on the current one. No
 * state is kept between calls.
 */
#include "windows/laps/LapTimesPrompts.h"

#include "common/NumberText.h"

#include <QLocale>
#include <cmath>
#include <limits>

QString SlowLapLimitText(qint32 maxLapTime, int ticksPerMs, int decimals)
{
    // With 10 ticks per millisecond, 955000 ticks are 95500 ms, shown as 95.500 with three
    // decimals and a point as separator. The lower bound of 1 keeps a zero from becoming the
    // divisor.
    return QLocale().toString(double(maxLapTime) / std::max(1, ticksPerMs) / 1000.0, 'f', decimals);
}

std::optional<qint32> ReadSlowLapLimit(const QString &answer, int ticksPerMs)
{
    const std::optional<double> seconds = ReadDecimal(answer);
    if (!seconds)
        return std::nullopt;
    // The default rounding mode rounds halves to even.
    const double ticks = std::nearbyint(*seconds * 1000.0 * ticksPerMs);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // Converting a double outside the range to qint32 would be undefined.
    if (!(ticks >= std::numeric_limits<qint32>::min() && ticks <= std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(ticks);
}

QString SlowLapsCaption(qint32 maxLapTime, int ticksPerMs, int decimals)
{
    return QStringLiteral("Exclude Slow Laps (>") + SlowLapLimitText(maxLapTime, ticksPerMs, decimals) +
           QStringLiteral(" s)");
}

QString ShortStintCaption(int minStintLaps)
{
    return QStringLiteral("Exclude Short Stint (<") + QString::number(minStintLaps) +
           QStringLiteral(" Laps)");
}

std::optional<int> ReadLapCount(const QString &answer)
{
    const std::optional<qint32> count = ReadInt32(answer);
    if (!count || *count < 0)
        return std::nullopt;
    return *count;
}

QString LapsToAverageText(const LapsToAverageSetting &current)
{
    // Halves round to even here as well: 0.125 gives 12.5 and shows as "12%".
    if (current.fraction > 0)
        return QString::number(std::nearbyint(current.fraction * 100)) + u'%';
    return QString::number(current.top);
}

LapsToAverageSetting ReadLapsToAverage(const QString &answer, const LapsToAverageSetting &current)
{
    LapsToAverageSetting read = current;
    const qsizetype percent = answer.indexOf(u'%');
    if (percent < 0) {
        read.fraction = 0;
        if (const std::optional<int> count = ReadLapCount(answer))
            read.top = *count;
        return read;
    }
    const std::optional<double> value = ReadDecimal(QString(answer).remove(percent, 1));
    // "0%" is accepted and leaves the fraction 0, so the unchanged count applies again.
    if (value && *value >= 0)
        read.fraction = *value / 100.0;
    return read;
}

QString CutAtParenthesis(const QString &text)
{
    const qsizetype open = text.indexOf(u'(');
    return (open < 0 ? text : text.left(open)).trimmed();
}

QString LapTimesHint(const TCompetitorInfo &car, int lap)
{
    const QString names = car.FirstName + u' ' + car.LastName;
    // Entry 0 of LapList does not count as a lap: with a size of 5, laps 1 to 4 qualify.
    if (lap < 1 || lap >= car.LapList.size())
        return u'#' + car.Number + QStringLiteral(" - ") + names;
    const QString &driver = car.LapList[lap].Driver;
    return u'#' + car.Number + QStringLiteral(" (Lap ") + QString::number(lap) + QStringLiteral(") - ") +
           (driver.isEmpty() ? names : driver);
}
