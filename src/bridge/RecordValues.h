#pragma once

#include <QString>

// Conversions the record decoders share.

// The value truncated toward zero; a value outside 32 bits (or no number) throws std::range_error, which
// drops the record being decoded.
qint32 Int32Of(double value);

// The bridge's flag states: 0 "G", 1 "Y", 2 "R", 3 "W", 4 "K", 5 "C", any other "U".
QString FlagStateLetter(int state);
// 0 "Green", 1 "Yellow", 2 "Red", 3 "White", 4 "CHECKERED", 5 "COLD", 6 "WARM", any other "UNKNOWN".
QString FlagStateText(int state);

// Microseconds as ticks at `ticksPerMs`, truncated; -1 beyond 64 bits.
qint64 MicrosecondsToTicks(double microseconds, int ticksPerMs);
// 100-nanosecond units since 1970-01-01 as a date-time value (days since 1899-12-30).
double BridgeTicksToDateTime(double ticks);

// A lap's gap text: the laps followed by " L" when behind by laps, otherwise the seconds.
QString LapGapText(qint32 laps, qint32 microseconds);
