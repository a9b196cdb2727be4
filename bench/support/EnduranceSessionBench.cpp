#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "support/EnduranceSession.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

// The 24-hour race of the window benchmarks: the seconds its generation took when this build folder made
// it (once), and the seconds a benchmark takes to load it into the live model, with the size of what it
// holds.
namespace {

void BM_EnduranceSession(benchmark::State &state)
{
    const EnduranceCache &cache = EnduranceSessionCache();
    if (!cache.isValid()) {
        state.SkipWithError(qPrintable(cache.error));
        return;
    }
    double loadSeconds = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        SessionDatabase database(SessionSettingsIn(dir.path()));
        QString error;
        const auto start = std::chrono::steady_clock::now();
        if (!LoadEnduranceSession(database, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        database.close();
    }
    qint64 laps = 0;
    for (const TCompetitorInfo &car : LiveCompetitors)
        laps += car.Laps;
    state.counters["generation s"] = cache.generationSeconds;
    state.counters["load s"] = loadSeconds / double(state.iterations());
    state.counters["messages"] = double(cache.messages);
    state.counters["cars"] = double(LiveCompetitors.size());
    state.counters["laps"] = double(laps);
    ResetModelGlobals();
}

} // namespace

BENCHMARK(BM_EnduranceSession)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
