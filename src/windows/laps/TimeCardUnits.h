#pragma once

#include "common/Saturate.h"
#include "common/Units.h"
#include "session/ModelGlobals.h"
#include "windows/laps/TimeCardRows.h"

#include <algorithm>
#include <optional>

// The session's units as the card's rows are written in them: ticks per millisecond and what a speed is
// multiplied by, taken once per write.
struct TimeCardUnits
{
    static constexpr double MsPerHour = 3600000.0;

    double ticksPerMs = std::max(LiveSessionInfo.TicksPerMs, 1);
    double speedFactor = LiveSessionInfo.Metric ? KmPerMile : 1.0;
    bool metric = LiveSessionInfo.Metric;
    double trackLength = LiveSessionInfo.TrackLength;

    double seconds(qint64 ticks) const { return double(ticks) / 1000.0 / ticksPerMs; }
    // Miles per hour of a length passed in that many ticks; 0 when either is not positive.
    double milesPerHour(double miles, double ticks) const
    {
        return miles > 0 && ticks > 0 ? miles / ticks * MsPerHour * ticksPerMs : 0.0;
    }
    qint32 temperature(double fahrenheit) const
    {
        return SaturatingRound<qint32>(metric ? (fahrenheit - 32) * 5 / 9 : fahrenheit);
    }
    // A section time as the card shows it: a speed for a trap section or with "Show as Speed", else seconds;
    // none for a time of zero or of an hour and more.
    std::optional<double> sectionValue(qint64 ticks, const TSectionData &source,
                                       const TimeCardOptions &options) const;
};

// The weather of a lap row, live or logged, in the card's units.
void WriteTimeCardWeather(ResultTable &table, const TimeCardFields &f, int row, double trackTemp,
                          double ambTemp, double humidity, double pressure, double windSpeed,
                          const QString &windDirection, double windChill, const TimeCardUnits &units);
