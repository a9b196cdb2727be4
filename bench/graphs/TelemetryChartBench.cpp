#include "graphs/GraphRace.h"
#include "session/ModelGlobals.h"
#include "session/TelemetryLog.h"
#include "windows/telemetry/TelemetryChart.h"

#include <benchmark/benchmark.h>

// The telemetry chart at the end of the 24-hour, 60-car race for its ten cars with telemetry: their best
// laps channel by channel over two laps, and their live traces of all fifteen channels from rings filled to
// 36,000 samples, against lap distance and time of day; one build, and one with the view taking the chart
// (argument 1), microseconds each.
namespace {

const char *const lapChannels[] = {"mnuSpeed", "mnuRPM", "mnuThrottle", "mnuBrake", "mnuSteering", "mnuGear"};
const char *const liveChannels[] = {"mnuFLP", "mnuFRP", "mnuRLP", "mnuRRP",      "mnuFLT",
                                    "mnuFRT", "mnuRLT", "mnuRRT", "mnuFuelCount"};

struct Race : GraphRace
{
    Race()
    {
        for (const TCompetitorInfo &car : std::as_const(LiveCompetitors)) {
            ArrayOfTelemetryData *ring = telemetryLogFor(car.Number);
            if (ring && !ring->Samples.isEmpty() && telemetryCars.size() < 10) {
                telemetryCars << car.Number;
                fillRing(*ring);
            }
        }
        window.CarList = telemetryCars;
        window.menu.setChecked(QStringLiteral("mnuTelemetry"));
        for (const char *item : lapChannels)
            window.menu.setChecked(QLatin1String(item));
    }

    // Best laps (with their base lap) or live traces of every channel, against lap distance or time of day.
    void choose(bool bestLaps, bool distance)
    {
        for (const char *item : liveChannels)
            window.menu.setChecked(QLatin1String(item), !bestLaps);
        window.menu.setChecked(QLatin1String(bestLaps ? "mnuCompareBestLap" : "mnuCompareCurrentLap"));
        window.menu.setChecked(QLatin1String(bestLaps ? "mnuBaseLapBestLap" : "mnuBaseLapZero"));
        window.menu.setChecked(QLatin1String(distance ? "mnuvsLapDistance" : "mnuvsTimeOfDay"));
        window.TelemLaps = 2;
    }

    // A ring at the decoder's full size: the unwritten part behind the newest sample holds the oldest
    // sample again, so a walk could run through all of it if it did not stop where its trace ends.
    void fillRing(ArrayOfTelemetryData &ring)
    {
        const qsizetype written = ring.Samples.size();
        ring.Samples.setLength(FullRing);
        for (qsizetype i = written; i < FullRing; ++i)
            ring.Samples[i] = ring.Samples[0];
        samples = std::max(samples, ring.Samples.size());
    }

    static constexpr qsizetype FullRing = 36000;
    QStringList telemetryCars;
    qsizetype samples = 0;
};

Race &race()
{
    static Race shared;
    return shared;
}

void measure(benchmark::State &state, bool bestLaps, bool distance)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    r.choose(bestLaps, distance);
    r.measureBuild(state, BuildTelemetry);
    state.counters["cars"] = double(r.telemetryCars.size());
    state.counters["ring"] = double(r.samples);
}

void BM_TelemetryBestLaps(benchmark::State &state)
{
    measure(state, true, true);
}
BENCHMARK(BM_TelemetryBestLaps)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TelemetryLiveVsLapDistance(benchmark::State &state)
{
    measure(state, false, true);
}
BENCHMARK(BM_TelemetryLiveVsLapDistance)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TelemetryLiveVsTimeOfDay(benchmark::State &state)
{
    measure(state, false, false);
}
BENCHMARK(BM_TelemetryLiveVsTimeOfDay)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
