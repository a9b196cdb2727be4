#pragma once

#include <QString>

struct TSessionInfo;

// The time and speed texts of the results columns.

// Ticks as seconds at the session's tick rate; a session without a tick rate counts one tick per millisecond.
double ResultsSeconds(qint64 ticks, const TSessionInfo &session);

// The decimals of a results time: the smaller of the session's Decimals and ResultsDigits, within 0..9.
int ResultsDecimals(const TSessionInfo &session);

// Seconds as the results show a time: "m:ss.ddd" (compact) when ShowMinutes is on, else fixed-point with
// precision 7.
QString ResultsSecondsText(double seconds, int decimals);

// A time in ticks as the results show it: seconds with the smaller of the session's Decimals and
// ResultsDigits decimals, as "m:ss.ddd" (compact) when ShowMinutes is on, else fixed-point with precision 7.
// Negative times keep their sign. A session without a tick rate counts one tick per millisecond.
QString ResultsTimeText(qint64 ticks, const TSessionInfo &session);

// The decimals of a results speed or distance: the smaller of ResultsDigits and 3, at least 0.
int ResultsSpeedDecimals();

// The speed of `miles` covered in `ticks`: miles per hour, kilometres per hour when the session is metric;
// fixed-point with precision 7 and the smaller of ResultsDigits and 3 decimals. Empty for ticks ≤ 0.
QString ResultsSpeedText(double miles, qint64 ticks, const TSessionInfo &session);

// Lap times at or above this many ticks (59:59.000 at the live session's tick rate) count as no time.
qint64 LapTimeCeiling();

// True when a lap time is a time the results show: at least zero and below LapTimeCeiling().
bool IsShownLapTime(qint64 ticks);
