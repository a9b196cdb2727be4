/*
 * Builds the chart points of a car's live telemetry by walking its ring buffer backwards from the
 * newest sample. BuildLiveTrace takes a series, fills the settings from the window, track and
 * session, and calls WalkTelemetryRing, which picks the walk by distance or by time. Both walks
 * run from the write position down to index 0 and then from the ring's end down to just above the
 * write position. A visit that returns false ends the walk for good.
 */
#include "windows/telemetry/LiveTraces.h"

#include "common/DateTimeValue.h"
#include "common/Units.h"
#include "platform/Clock.h"
#include "session/ModelGlobals.h"
#include "session/TelemetryLog.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapPointRules.h"
#include "windows/telemetry/TelemetryChannels.h"

#include <algorithm>

namespace {

constexpr double NoDistance = 2147483647.0; // above any lap distance

// The ring's indices newest first: W - 1 ... 0, then, while the walk goes on, N - 1 ... W + 1.
struct RingWalk
{
    const ArrayOfTelemetryData &ring;
    qsizetype write = 0; // W, held inside the ring

    // W is the slot after the newest sample. Holding it to the ring's size keeps W - 1 a valid
    // index when the count is too large.
    explicit RingWalk(const ArrayOfTelemetryData &r)
        : ring(r)
        , write(std::clamp<qsizetype>(r.Count, 0, r.Samples.size()))
    {
    }
    const TTelemetryData &at(qsizetype i) const { return ring.Samples[i]; }
    qsizetype size() const { return ring.Samples.size(); }
};

// Counts line crossings while going back, to place each sample in its lap. With two laps of 4000 m
// and the newest sample at 1000 m, that sample lands at 5000; one at 3900 m, a crossing earlier,
// lands at 3900.
QList<ChartPoint> walkDistance(const RingWalk &walk, const TelemetryChannel &channel,
                               const LiveTraceSettings &settings)
{
    QList<ChartPoint> points;
    const double newest = walk.at(walk.write - 1).Distance;
    const double lap = settings.lapMetres;
    int back = 0; // laps counted back
    double prev = NoDistance;
    bool ended = false;

    const auto visit = [&](qsizetype i, bool wrapped, qsizetype next) {
        const double d = walk.at(i).Distance;
        // After the set number of crossings only distances beyond the newest sample's still count.
        // With the newest at 1000 m, the oldest lap adds just its part above 1000 m, so the trace
        // spans no more than the chosen laps.
        if (d <= 0 || (wrapped && d >= prev) || (back >= settings.laps && d <= newest))
            return false;
        const double x = settings.qualifyingOval ? d - back * lap : d + (settings.laps - back - 1) * lap;
        points.append({x, channel.plotted(walk.at(i).*channel.logField)});
        prev = d;
        // A larger distance in the older sample: the car crossed the line between the two.
        if (next >= 0 && walk.at(next).Distance > prev) {
            ++back;
            // The older lap starts again near its full length, so the limit for falling distances
            // has to be lifted.
            prev = NoDistance;
        }
        return true;
    };
    for (qsizetype i = walk.write - 1; i >= 0 && !ended; --i)
        ended = !visit(i, false, i > 0 ? i - 1 : -1);
    // Slot W itself is left out. With W at the ring's end this loop does not run, since the first
    // one has already covered the ring.
    for (qsizetype i = walk.size() - 1; i > walk.write && !ended; --i)
        ended = !visit(i, true, i - 1);

    // How many laps the walk went back is known only now, so the shift that brings the oldest lap
    // to 0 comes last.
    if (settings.qualifyingOval) {
        for (ChartPoint &point : points)
            point.x += back * lap;
    }
    return points;
}

QList<ChartPoint> walkTime(const RingWalk &walk, const TelemetryChannel &channel,
                           const LiveTraceSettings &settings, const Clock &clock)
{
    QList<ChartPoint> points;
    const double newest = walk.at(walk.write - 1).SampleTimeOfDay;
    // The clock as a fraction of a day, moved one second ahead as tolerance.
    const double clockDay = clock.now().time().msecsSinceStartOfDay() / MsPerDay + 1.0 / 86400;
    bool ended = false;

    const auto visit = [&](qsizetype i) {
        const double t = walk.at(i).SampleTimeOfDay;
        // The duration is exclusive: at 60000 a sample 59999 ms older than the newest is kept, and
        // one 60000 ms older ends the walk. A duration of 0 keeps nothing.
        if (t <= 0 || newest - t >= settings.displayDuration)
            return false;
        // This filter and the two range limits skip a sample but let the walk go on, because older
        // samples may still pass.
        if (settings.todFilter && !(clockDay > t / MsPerDay))
            return true;
        if (settings.timeRangeStart != 0 && !(t / 1000 > settings.timeRangeStart))
            return true;
        if (settings.timeRangeEnd != 0 && !(t / 1000 < settings.timeRangeEnd))
            return true;
        points.append({t / MsPerDay, channel.plotted(walk.at(i).*channel.logField)});
        return true;
    };
    for (qsizetype i = walk.write - 1; i >= 0 && !ended; --i)
        ended = !visit(i);
    for (qsizetype i = walk.size() - 1; i > walk.write && !ended; --i)
        ended = !visit(i);

    // The walk yields the newest first, while the series wants rising x. Samples of equal time
    // stay in walk order.
    std::stable_sort(points.begin(), points.end(),
                     [](const ChartPoint &a, const ChartPoint &b) { return a.x < b.x; });
    return points;
}

} // namespace

QList<ChartPoint> WalkTelemetryRing(const ArrayOfTelemetryData &ring, const TelemetryChannel &channel,
                                    const LiveTraceSettings &settings, const Clock &clock)
{
    const RingWalk walk(ring);
    // Both walks start by reading the sample at W - 1.
    if (walk.write < 1)
        return {};
    return settings.mode == LiveTraceMode::LapDistance ? walkDistance(walk, channel, settings)
                                                       : walkTime(walk, channel, settings, clock);
}

void BuildLiveTrace(GraphBuild &build, const ChartedCar &car, const TelemetryChannel &channel)
{
    const GraphWindowState &window = build.window;
    ChartSeries &series = TakeTraceSeries(build, car, channel, {});
    const bool distance = AgainstLapDistance(window);
    series.xDateTime = !distance;
    const ArrayOfTelemetryData *ring = telemetryLogFor(LiveCompetitors[car.index].Number);
    if (!car.shown || !ring)
        return;

    LiveTraceSettings settings;
    settings.mode = distance ? LiveTraceMode::LapDistance : LiveTraceMode::TimeOfDay;
    // A count of 0 gives an empty distance trace: the newest sample already fails the lap test.
    settings.laps = window.TelemLaps;
    settings.lapMetres = Track.TrackLength * MetresPerMile;
    settings.qualifyingOval = LiveSessionInfo.RunType == u"Q" && Track.Oval;
    settings.displayDuration = window.DisplayDuration;
    settings.todFilter = window.checked(QStringLiteral("mnuTODFilter"));
    settings.timeRangeStart = window.TimeRangeStart;
    settings.timeRangeEnd = window.TimeRangeEnd;
    series.points = WalkTelemetryRing(*ring, channel, settings, *window.clock);
}
