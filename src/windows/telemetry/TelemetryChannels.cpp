/*
 * Holds the table of telemetry channels and prepares the chart series that a trace is drawn into.
 * Lap traces use a leading part of the same table as live traces, so both share scaling, suffix
 * and axis. TakeTraceSeries returns a series that is styled and titled but empty, ready for the
 * caller to add points.
 */
#include "windows/telemetry/TelemetryChannels.h"

#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphSeriesStyle.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"

namespace {

using Data = TTelemetryData;
using Obj = TTelemetryObj;

// Factors bring small values up to the size of the others on the left axis: gear 4 plots at 40,
// and steering 0.5 at 0.5 x 100 + 100 = 150, with straight ahead at 100.
constexpr TelemetryChannel channels[] = {
    {"mnuSpeed", "-Speed", &Data::Speed, &Obj::Speed},
    {"mnuRPM", "-RPM", &Data::RPM, &Obj::RPM, 1, 0, SeriesAxis::Right},
    {"mnuThrottle", "-Throttle", &Data::Throttle, &Obj::Throttle},
    {"mnuBrake", "-Brake", &Data::Brake, &Obj::Brake},
    {"mnuSteering", "-Steering", &Data::Steering, &Obj::Steering, 100, 100},
    {"mnuGear", "-Gear", &Data::Gear, &Obj::Gear, 10},
    {"mnuFLP", "-FLP", &Data::FLP, nullptr, 10},
    {"mnuFRP", "-FRP", &Data::FRP, nullptr, 10},
    {"mnuRLP", "-RLP", &Data::RLP, nullptr, 10},
    {"mnuRRP", "-RRP", &Data::RRP, nullptr, 10},
    {"mnuFLT", "-FLT", &Data::FLT, nullptr},
    {"mnuFRT", "-FRT", &Data::FRT, nullptr},
    {"mnuRLT", "-RLT", &Data::RLT, nullptr},
    {"mnuRRT", "-RRT", &Data::RRT, nullptr},
    {"mnuFuelCount", "-FuelUsed", &Data::FuelUsed, nullptr},
};
// Must match the leading entries that have a lapField; a channel with lap data has to be inserted
// among them and counted here.
constexpr int lapChannelCount = 6;

} // namespace

std::span<const TelemetryChannel> TelemetryChannels()
{
    return channels;
}

std::span<const TelemetryChannel> LapTraceChannels()
{
    return std::span<const TelemetryChannel>(channels).first(lapChannelCount);
}

bool AgainstLapDistance(const GraphWindowState &window)
{
    return window.checked(QStringLiteral("mnuvsLapDistance")) || window.checked(QStringLiteral("mnuVsLap"));
}

ChartSeries &TakeTraceSeries(GraphBuild &build, const ChartedCar &car, const TelemetryChannel &channel,
                             const QString &middle)
{
    const TCompetitorInfo &record = *car.styled();
    ChartSeries &series = TakeCarSeries(build, record, SeriesKind::FastLine);
    series.axis = channel.axis;
    // The series may be one left from an earlier build, so its old points go before new ones are
    // added.
    series.clear();
    QString title = record.Number + QLatin1String(channel.suffix) + middle;
    if (build.window.checked(QStringLiteral("mnuChartDriverName")))
        title += u'-' + record.LastName;
    if (build.window.checked(QStringLiteral("mnuChartMake")))
        title += u'-' + record.Engine;
    series.title = title;
    series.lineVisible = true;
    return series;
}
