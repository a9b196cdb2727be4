#pragma once

#include "session/TelemetryData.h"
#include "session/TelemetryObj.h"
#include "ui/chart/ChartSeries.h"

#include <QString>
#include <span>

class GraphWindowState;
struct ChartedCar;
struct GraphBuild;

// One channel of the telemetry chart: what a trace of it reads, how it scales the value, how it is titled
// and which axis it goes on.
struct TelemetryChannel
{
    const char *item;                 // its "Telemetry Channels" menu item
    const char *suffix;               // appended to the car number in the series title
    double TTelemetryData::*logField; // the value in the car's telemetry log
    double TTelemetryObj::*lapField;  // the value in a recorded lap's samples; null: live traces only
    double factor = 1;                // plotted value = value x factor + offset, in that order
    double offset = 0;
    SeriesAxis axis = SeriesAxis::Left;

    double plotted(double value) const { return value * factor + offset; }
};

// The fifteen channels in the order their traces are drawn; the first six also have lap traces.
std::span<const TelemetryChannel> TelemetryChannels();
std::span<const TelemetryChannel> LapTraceChannels();

// Whether the traces run along the lap ("vs LapDistance" or "vs Lap"); else against time of day.
bool AgainstLapDistance(const GraphWindowState &window);

// The series of one trace of the car: the series at the build's counter (made when missing), styled for the
// car and put on the channel's axis, emptied and titled: car number, suffix, `middle`, then "-" and the
// driver's last name and "-" and the make when "Driver Name" and "Make" are checked.
ChartSeries &TakeTraceSeries(GraphBuild &build, const ChartedCar &car, const TelemetryChannel &channel,
                             const QString &middle);
