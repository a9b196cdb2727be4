/*
 * Turns the samples of a recorded lap into the points of one chart series. BuildLapTrace takes the
 * series from the chart, picks the axis from the window's state and hands the samples to
 * LapTracePoints. That walks them in order and converts each value with the channel's own field
 * and plotting rule.
 */
#include "windows/telemetry/LapTraces.h"

#include "common/DateTimeValue.h"
#include "common/Units.h"
#include "session/ModelGlobals.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/telemetry/TelemetryChannels.h"

#include <algorithm>

namespace {

constexpr qsizetype MaxLapSamples = 99999;
constexpr double LargestDistance = 2147483647.0;

} // namespace

QList<ChartPoint> LapTracePoints(const TTelemetryList &samples, const TelemetryChannel &channel,
                                 const LapTraceSettings &settings)
{
    QList<ChartPoint> points;
    if (samples.empty())
        return points;
    const TTelemetryObj &first = *samples.front();
    if (!settings.distance) {
        const double last = samples.back()->TOD;
        points.reserve(qsizetype(samples.size()));
        for (const auto &sample : samples) {
            // The span's end is the last sample's time, not the latest one: with times 100, 300,
            // 250 the walk ends at 300 and the 250 is dropped too.
            if (sample->TOD < first.TOD || sample->TOD > last)
                break;
            points.append({sample->TOD / MsPerDay, channel.plotted((*sample).*channel.lapField)});
        }
        return points;
    }
    const int laps = std::max(settings.laps, 1);
    points.reserve(qsizetype(samples.size()) * laps);
    for (int copy = 0; copy < laps; ++copy) {
        // With a lap of 4000 m, the sample at 150 m lands at 150 in the first copy and at 4150 in
        // the second.
        const double offset = copy * settings.lapMetres;
        for (const auto &sample : samples) {
            if (sample->Distance < first.Distance || sample->Distance > LargestDistance)
                break;
            points.append({sample->Distance + offset, channel.plotted((*sample).*channel.lapField)});
        }
    }
    return points;
}

void BuildLapTrace(GraphBuild &build, const ChartedCar &car, const TelemetryChannel &channel,
                   const TTelemetryList *samples, const QString &prefix)
{
    if (!samples)
        return;
    GraphWindowState &window = build.window;
    ChartSeries &series = TakeTraceSeries(build, car, channel, prefix.isEmpty() ? QString() : u' ' + prefix);
    if (prefix == u"BL")
        series.color = window.BaseLapColor;

    // The Speed trace under "vs Lap" follows lap distance like its siblings: the axis is the lap-distance
    // axis there.
    const bool distance = AgainstLapDistance(window);
    series.xDateTime = !distance;
    const qsizetype count = qsizetype(samples->size());
    if (count < 1 || count >= MaxLapSamples)
        return;
    // Raised in the window itself, so later readers of TelemLaps also find at least 1.
    if (distance)
        window.TelemLaps = std::max(window.TelemLaps, 1);
    series.points =
        LapTracePoints(*samples, channel, {distance, window.TelemLaps, Track.TrackLength * MetresPerMile});
}
