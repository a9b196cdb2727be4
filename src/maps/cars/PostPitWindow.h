#pragma once

#include "session/CompetitorInfo.h"
#include "session/TrackRecords.h"

#include <QList>

// Where a car would rejoin the track if it made a pit stop now: the point of the lap it passed the stop's
// time loss ago (plus the refuelling time), and the stretch a further range behind it.

struct PostPitInput
{
    const TTrackData *track = nullptr;
    // Section times of the time basis, indexed like the track's sections: the car's own latest ones under
    // green, the ideal lap's under yellow (the reference lap when those do not reach the car's section).
    QList<int64_t> basis;
    int section = -1;                // the car's current section
    double EstimatedLapDistance = 0; // metres
    qint64 start = 0; // ticks lost by the stop; negative: the rejoin point that much ahead of the car
    qint64 range = 0; // ticks; 0 a dot
    qint64 lastLapTime = 0;
    double fuelUsed = 0;     // gallons since the last fill, up to the last completed lap
    double tankCapacity = 0; // gallons
    double fuelFlowRate = 0; // gallons per second; 0 = refuelling not counted
    int ticksPerMs = 1;
};

struct PostPitStretch
{
    enum class Kind { Nothing, Dot, Stretch };
    Kind kind = Kind::Nothing;
    double start = 0;  // metres
    double length = 0; // metres; negative over the start/finish line
};

PostPitStretch ComputePostPit(const PostPitInput &input);

// The basis of a car's window by the flag: none (an empty list) when no window is drawn under that flag
// or neither candidate lap reaches the car's section.
QList<int64_t> PostPitBasis(const QString &trackStatus, int section, const QList<int64_t> &ownTimes,
                            const TLapTimes &referenceLap, const TLapTimes &idealLap);
