/*
 * Feeds the result and weather lines of a simulated race through the dispatcher and reports
 * messages per second. The lines are generated once and kept, so the simulator's own time stays
 * out of the loop. Model globals are reset before and after, because other benchmarks in the same
 * program share them.
 */
#include "feed/TTimeGear.h"
#include "feedsim/FeedSimulator.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The standings, live rank, series heartbeat and weather lines of a simulated 33-car race.
const QList<QByteArray> &raceLines()
{
    static const QList<QByteArray> lines = [] {
        feedsim::SimulationConfig config;
        config.cars = 33;
        config.laps = 60;
        config.telemetryRate = 0;
        config.protocol = "1.5.3";
        feedsim::FeedSimulator simulator(config);
        QList<QByteArray> kept;
        feedsim::FeedLine line;
        // The letter is the second byte, so each simulated line must have at least two.
        while (simulator.next(line))
            if (QByteArrayView("OYXW").contains(line.bytes.at(1)))
                kept.append(line.bytes);
        return kept;
    }();
    return lines;
}

// Messages per second through the dispatcher into the model, without a database.
void BM_ResultsMessages(benchmark::State &state)
{
    const QList<QByteArray> &lines = raceLines();
    QTemporaryDir logs;
    ResetModelGlobals();
    // Set after the reset, and pointing into a temporary directory that disappears with the
    // benchmark.
    LogPath = logs.path() + u'/';
    LiveSessionInfo.RunType = QStringLiteral("R");
    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    // Must equal the simulator's protocol above.
    gear.FeedVersionText = "1.5.3";
    for (auto _ : state) {
        QByteArray buffer;
        for (const QByteArray &line : lines) {
            buffer += line;
            benchmark::DoNotOptimize(gear.ProcessMessage(buffer));
        }
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
    ResetModelGlobals();
}
BENCHMARK(BM_ResultsMessages)->Unit(benchmark::kMillisecond);

} // namespace
