#pragma once

#include <QString>

struct LiveSectionsOptions;
struct TSessionInfo;

// The value texts of the live sections and best splits grids (times in ticks of the session's rate).

// Seconds with the smaller of the session's Decimals and the grid's digits: "m:ss.ddd" with ShowMinutes,
// else fixed-point with precision 7.
QString LiveTimeText(qint64 ticks, const TSessionInfo &session, const LiveSectionsOptions &options);
// The same seconds, always fixed-point.
QString LiveSecondsText(qint64 ticks, const TSessionInfo &session, const LiveSectionsOptions &options);
// The speed of `miles` covered in `ticks`: mph, km/h when the session is metric; the smaller of the digits
// and 3 decimals. Empty for ticks of 0 or less.
QString LiveSpeedText(double miles, qint64 ticks, const TSessionInfo &session, const LiveSectionsOptions &options);
// A fixed-point number with the smaller of the digits and 3 decimals (speeds, speed differences, percent).
QString LiveSpeedDecimals(double value, const LiveSectionsOptions &options);
