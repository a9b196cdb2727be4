#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "support/DecoderSession.h"
#include "support/SimulatedFeed.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// The lines of the three-hour race whose letters are in `letters`, in feed order.
QList<QByteArray> raceLines(QByteArrayView letters)
{
    return SimulatedFeedLines(feedsim::threeHourRace(), letters);
}

// The entry and completed-lap lines: every car's laps, the rows they write.
const QList<QByteArray> &raceLapLines()
{
    static const QList<QByteArray> lines = raceLines("CE");
    return lines;
}

// The track, entry, completed-lap and section lines: section entries, bests, averages and SectionLog rows
// beside the laps.
const QList<QByteArray> &raceSectionLines()
{
    static const QList<QByteArray> lines = raceLines("TECS");
    return lines;
}

// The track, entry, completed-lap and line-crossing lines: every crossing finds its lap, writes its
// LineCrossingLog row and runs the model's crossing processing and projection.
const QList<QByteArray> &raceCrossingLines()
{
    static const QList<QByteArray> lines = raceLines("TECL");
    return lines;
}

// Decoding with database writing on, one transaction per pass of messages: 64 as the input timer drains a
// busy live buffer, or 1000 as a replay at full speed commits once per slice of a second or more. Into a
// session file on disk (first argument 0, where the commits dominate at 64 messages a pass) or with the
// session tables in memory (1: the decoder and its SQL alone). On disk, "ratio" is the time plain SQLite
// takes to write the rows each pass wrote into another file on disk in a transaction of its own, right after
// the pass (RawRowCopy: the new rows inserted, the car's Session row a completed lap rewrites updated), over
// the time the passes took; the benchmark's own time is the decoding alone.
void decodeWithDatabase(benchmark::State &state, const QList<QByteArray> &lines)
{
    const bool inMemory = state.range(0) == 1;
    double decodeSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        DecoderSession session(QStringLiteral("race.abs"), inMemory);
        if (!session.opened) {
            state.SkipWithError(qPrintable(session.database->lastError()));
            return;
        }
        if (inMemory) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(session.decode(lines, FeedResult::Kind::LapCompleted, state.range(1)));
            const double taken =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            decodeSeconds += taken;
            state.SetIterationTime(taken);
        } else {
            FreshSessionFile plainFile;
            RawRowCopy plain(session.database->connection().files().sessionFile, plainFile.file);
            if (!plain.isValid()) {
                state.SkipWithError("the plain session file could not be made");
                return;
            }
            double taken = 0;
            session.decodeBesidePlain(lines, lines.size(), state.range(1), plain,
                                      [&](qsizetype, qsizetype, double passSeconds, double plainPass) {
                                          taken += passSeconds;
                                          plainSeconds += plainPass;
                                      });
            decodeSeconds += taken;
            state.SetIterationTime(taken);
        }
        session.database->close();
    }
    if (!inMemory && decodeSeconds > 0)
        state.counters["ratio"] = plainSeconds / decodeSeconds;
    state.SetItemsProcessed(state.iterations() * lines.size());
    state.counters["messages/s"] =
        benchmark::Counter(double(state.iterations() * lines.size()), benchmark::Counter::kIsRate);
}

void BM_CompletedLapsWithDatabase(benchmark::State &state)
{
    decodeWithDatabase(state, raceLapLines());
}
BENCHMARK(BM_CompletedLapsWithDatabase)
    ->ArgNames({"memory", "perPass"})
    ->Args({0, 64})
    ->Args({1, 64})
    ->Args({0, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SectionTimesWithDatabase(benchmark::State &state)
{
    decodeWithDatabase(state, raceSectionLines());
}
BENCHMARK(BM_SectionTimesWithDatabase)
    ->ArgNames({"memory", "perPass"})
    ->Args({0, 64})
    ->Args({1, 64})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LineCrossingsWithDatabase(benchmark::State &state)
{
    decodeWithDatabase(state, raceCrossingLines());
}
BENCHMARK(BM_LineCrossingsWithDatabase)
    ->ArgNames({"memory", "perPass"})
    ->Args({0, 64})
    ->Args({1, 64})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
