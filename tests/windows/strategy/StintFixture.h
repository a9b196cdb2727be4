#pragma once

#include "session/CarRecords.h"

// A driver's stint over laps `startLap` to `endLap` (0: still running), starting and ending at those seconds
// of the session (at one tick per millisecond).
inline TStint TestStint(const char *driver, qint32 startLap, qint32 endLap, qint32 startSeconds,
                        qint32 endSeconds)
{
    TStint made;
    made.DriverName = QString::fromLatin1(driver);
    made.StartLap = startLap;
    made.EndLap = endLap;
    made.StartTime = startSeconds * 1000;
    made.EndTime = endSeconds * 1000;
    return made;
}
