#pragma once

#include "feedsim/FeedLine.h"

#include <QDateTime>
#include <QString>

namespace bridgesim {

// Simulation time in the units the bridge records use. Simulation time 0 is the race clock's zero, a whole
// UTC second; earlier times (the practice) are negative.
class RaceClock
{
public:
    explicit RaceClock(qint64 startUnix = 0)
        : m_startUnix(startUnix)
    {
    }

    qint64 startUnix() const { return m_startUnix; }
    QDateTime dateTimeAt(feedsim::SimTime time) const;

    // 100-nanosecond units since 1970-01-01 UTC.
    qint64 epochTicks(feedsim::SimTime time) const { return m_startUnix * 10'000'000 + time * 1000; }
    // Microseconds since midnight UTC of the race clock's zero (past 24 hours in a long race).
    qint64 dayMicros(feedsim::SimTime time) const { return (m_startUnix % 86400) * 1'000'000 + time * 100; }
    // A JSON date-time with its zone: 2026-05-24T15:00:01.250+00:00.
    QString jsonDateTime(feedsim::SimTime time) const;

    static qint64 micros(feedsim::SimTime duration) { return duration * 100; }
    static qint64 ticks100ns(feedsim::SimTime duration) { return duration * 1000; }
    // A duration as h:mm:ss.fffffff (hours not wrapped into days).
    static QString durationText(feedsim::SimTime duration);

private:
    qint64 m_startUnix;
};

} // namespace bridgesim
