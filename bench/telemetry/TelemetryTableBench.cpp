#include "session/ModelGlobals.h"
#include "support/EnduranceRace.h"
#include "windows/telemetry/TelemetryCellText.h"
#include "windows/telemetry/TelemetryRows.h"
#include "windows/telemetry/TelemetryTitles.h"

#include <benchmark/benchmark.h>

namespace {

// The telemetry table's model work of one timer tick at the end of the 24-hour race: the rows in running
// order, then every text of the default columns (the widgets' painting left out).
void BM_TelemetryTableTick(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    const QStringList titles = DefaultTelemetryTitles().split(u',');
    const TelemetryTextOptions options{};
    qsizetype rows = 0;
    qsizetype characters = 0;
    for (auto _ : state) {
        const QList<int> cars = TelemetryRows(TelemetryOrder::Rank, false);
        for (const int index : cars)
            for (const QString &title : titles)
                characters +=
                    TelemetryCellText(title, LiveCompetitors[index], options).value_or(QString()).size();
        rows = cars.size();
    }
    benchmark::DoNotOptimize(characters);
    state.counters["rows"] = double(rows);
    state.counters["us/tick"] = benchmark::Counter(double(state.iterations()) / 1e6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    race.database.close();
    ResetModelGlobals();
}

} // namespace

BENCHMARK(BM_TelemetryTableTick)->Unit(benchmark::kMicrosecond);
