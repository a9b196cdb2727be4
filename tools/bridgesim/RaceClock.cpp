/*
 * Turns simulation ticks of a tenth of a millisecond into UTC date-times and duration texts,
 * counting from the whole second the clock was built with.
 */
#include "bridgesim/RaceClock.h"

#include <QTimeZone>

namespace bridgesim {

using feedsim::SimTicksPerMs;
using feedsim::SimTime;

QDateTime RaceClock::dateTimeAt(SimTime time) const
{
    // Floor division: a practice time a fraction of a millisecond before a whole one belongs to the earlier.
    const qint64 ms = time >= 0 ? time / SimTicksPerMs : -((-time + SimTicksPerMs - 1) / SimTicksPerMs);
    return QDateTime::fromMSecsSinceEpoch(m_startUnix * 1000 + ms, QTimeZone::utc());
}

QString RaceClock::jsonDateTime(SimTime time) const
{
    return dateTimeAt(time).toString(u"yyyy-MM-ddTHH:mm:ss.zzz") + QLatin1String("+00:00");
}

QString RaceClock::durationText(SimTime duration)
{
    const bool negative = duration < 0;
    // Taking the sign off first keeps every quotient and remainder below from going negative.
    const qint64 ticks = negative ? -duration : duration;
    const qint64 seconds = ticks / (1000 * SimTicksPerMs);
    // 12345 ticks are 1 second and 2345 over; times 1000 that is 2345000, so the text reads
    // 0:00:01.2345000.
    const qint64 fraction = ticks % (1000 * SimTicksPerMs) * (10'000'000 / (1000 * SimTicksPerMs));
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(fraction, 7, 10, QLatin1Char('0'));
}

} // namespace bridgesim
