#pragma once

#include "session/TelemetryData.h"
#include "ui/chart/ChartSeries.h"

#include <QList>

class Clock;
struct ChartedCar;
struct GraphBuild;
struct TelemetryChannel;

enum class LiveTraceMode { LapDistance, TimeOfDay };

// What a walk of a car's telemetry ring keeps.
struct LiveTraceSettings
{
    LiveTraceMode mode = LiveTraceMode::TimeOfDay;
    int laps = 2;                // lap distance: the last laps shown
    double lapMetres = 0;        // lap distance: the track's length
    bool qualifyingOval = false; // lap distance: the oldest lap shown starts at 0
    double displayDuration = 0;  // time of day: ms before the newest sample
    bool todFilter = false;      // time of day: no sample a second or more ahead of the clock
    double timeRangeStart = 0;   // time of day: seconds of the day, both exclusive; 0 = no limit
    double timeRangeEnd = 0;
};

// The points of one channel of a car's telemetry ring, walked from the newest sample back: against lap
// distance the last `laps` laps (the newest lap ends at the car's position at x = (laps - 1) x lap length
// plus its distance; points in walk order), against time of day the last `displayDuration` ms (x a fraction
// of a day, sorted by x). The walk ends at the first sample without a position or a time. It stays inside the
// ring, also when its write position lies beyond its samples.
QList<ChartPoint> WalkTelemetryRing(const ArrayOfTelemetryData &ring, const TelemetryChannel &channel,
                                    const LiveTraceSettings &settings, const Clock &clock);

// One series of the chart: the car live from its telemetry log in one channel. A car without a log, or one
// the displayed list does not hold, gets an empty series: the slot is used all the same, so later cars keep
// their positions.
void BuildLiveTrace(GraphBuild &build, const ChartedCar &car, const TelemetryChannel &channel);
