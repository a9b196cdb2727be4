#include "session/ModelGlobals.h"
#include "support/EnduranceRace.h"
#include "windows/telemetry/TelemetryCellStyle.h"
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

// The looks of every cell of the table at the end of the 24-hour race, as one repaint of the whole grid
// works them out from the texts of the last tick.
void BM_TelemetryTableLooks(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    const QStringList titles = DefaultTelemetryTitles().split(u',');
    const QList<int> cars = TelemetryRows(TelemetryOrder::Rank, false);
    QList<QStringList> texts;
    for (const int index : cars) {
        QStringList row;
        for (const QString &title : titles)
            row.append(TelemetryCellText(title, LiveCompetitors[index], {}).value_or(QString()));
        texts.append(row);
    }
    TelemetryPaintContext context;
    context.followedCars = LiveCompetitors[cars.value(0)].Number;
    qint64 brushes = 0;
    for (auto _ : state) {
        for (int row = 0; row < cars.size(); ++row) {
            const TCompetitorInfo &car = LiveCompetitors[cars[row]];
            for (int column = 0; column < titles.size(); ++column)
                brushes += TelemetryCellStyle(titles[column], row + 1, texts[row][column], car.Number,
                                              car.Status, context)
                               .style.brush;
        }
    }
    benchmark::DoNotOptimize(brushes);
    state.counters["cells"] = double(cars.size() * titles.size());
    race.database.close();
    ResetModelGlobals();
}

} // namespace

BENCHMARK(BM_TelemetryTableTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TelemetryTableLooks)->Unit(benchmark::kMicrosecond);
