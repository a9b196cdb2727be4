#pragma once

#include <QtGlobal>

// The ids the stand-in gives the race information system's objects. Fixed, so that every instance and every
// run of one seed name each object alike.
namespace bridgesim::ids {

inline constexpr qint64 Series = 11;
inline constexpr qint64 Event = 501;
inline constexpr qint64 Track = 7;
inline constexpr qint64 TrackSolution = 70;
inline constexpr qint64 TrackSequence = 401;
inline constexpr qint64 PitSequence = 402;
inline constexpr qint64 PracticeRun = 811;
inline constexpr qint64 RaceRun = 812;

inline qint64 loop(int timeline)
{
    return 100 + timeline;
}
inline qint64 segment(int index)
{
    return 200 + index;
}
inline qint64 section(int index)
{
    return 300 + index;
}
inline qint64 team(int index)
{
    return 3000 + index;
}
inline qint64 entrant(int car)
{
    return 4000 + car;
}
inline qint64 driver(int car, int driver)
{
    return 5000 + car * 10 + driver;
}
inline qint64 competitor(int car)
{
    return 6000 + car;
}
inline qint64 result(qint64 run, int car)
{
    return run * 1000 + car;
}
// The first id of a run's numbered records (laps, crossings, ...): each run counts in its own range of
// 32-bit ids.
inline qint64 recordBase(qint64 run)
{
    return run == PracticeRun ? 100'000'000 : 200'000'000;
}

} // namespace bridgesim::ids
