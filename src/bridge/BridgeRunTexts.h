#pragma once

#include <QString>

// How the program names a run's numbers from the race information system.

// The session status of "CurrentFlagState": "In Progress" for 0 to 3, "CHECKERED", "COLD", "WARM" for 4 to 6,
// "Unknown" for any other value.
QString RunSessionStatusText(qint64 state);
// The track status of a Run record's "CurrentTrackState": "G", "Y", "R", "W", "K " (with its blank), "C",
// "U"; "U" for any other value.
QString RunTrackStatusLetter(qint64 state);
// The session type letter of "RunType": "P" practice, "Q" qualifying, "R" race, "T" anything else.
QString RunTypeLetter(qint64 runType);
// The race information system counts time in 100-nanosecond units.
constexpr double BridgeTicksPerSecond = 10000000.0;

// A count of 100-nanosecond units since 1970-01-01 as a date-time value (days since 1899-12-30).
double BridgeTicksToDateTime(qint64 ticks);
// The time of day of a date-time value in session ticks; 0 for a value not above 0.
qint32 StartTimeOfDayTicks(double dateTime, int ticksPerMs);
// The flag letter of a track state as the output lines and the run choice give it: "G", "Y", "R", "W", "K",
// "C" for 0 to 5, "U" for any other value.
QString FlagStateLetter(qint64 state);
