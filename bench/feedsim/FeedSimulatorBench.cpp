/*
 * Measures how fast the simulator generates a session's feed, with nothing decoding it: each
 * benchmark picks a configuration and passes it to one shared loop that drains the simulator and
 * reports rates.
 */
#include "feedsim/FeedSimulator.h"

#include <benchmark/benchmark.h>

using namespace feedsim;

namespace {

// Lines and bytes per second of a whole session generated in memory.
void generate(benchmark::State &state, const SimulationConfig &config)
{
    qint64 lines = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        // Built anew in each iteration so that every pass generates the session from its start;
        // its construction is timed too.
        FeedSimulator simulator(config);
        FeedLine line;
        while (simulator.next(line)) {
            ++lines;
            bytes += line.bytes.size();
        }
        benchmark::DoNotOptimize(line.bytes.data());
    }
    state.SetItemsProcessed(lines);
    state.SetBytesProcessed(bytes);
    // The totals span all iterations: 3 passes of 1000 lines count 3000, shown here as 1000 per
    // session.
    state.counters["lines"] = benchmark::Counter(double(lines) / double(state.iterations()));
}

void ThreeHourRace(benchmark::State &state)
{
    generate(state, threeHourRace());
}

void ThreeHourRaceWithoutTelemetry(benchmark::State &state)
{
    SimulationConfig config = threeHourRace();
    // The rest matches ThreeHourRace, so comparing the two shows what telemetry costs.
    config.telemetryRate = 0;
    generate(state, config);
}

void RoadPracticeTenHertzTelemetry(benchmark::State &state)
{
    SimulationConfig config;
    config.track = TrackKind::Road;
    config.session = SessionKind::Practice;
    config.minutes = 30;
    config.telemetryRate = 10;
    generate(state, config);
}

} // namespace

BENCHMARK(ThreeHourRace)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreeHourRaceWithoutTelemetry)->Unit(benchmark::kMillisecond);
BENCHMARK(RoadPracticeTenHertzTelemetry)->Unit(benchmark::kMillisecond);
