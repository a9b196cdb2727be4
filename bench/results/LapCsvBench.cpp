#include "feed/TTimeGear.h"
#include "mainwindow/results/LapCsv.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "support/DecoderSession.h"
#include "support/SimulatedFeed.h"

#include <benchmark/benchmark.h>

namespace {

// The entry and completed-lap lines of the three-hour race.
const QList<QByteArray> &raceLapLines()
{
    static const QList<QByteArray> lines = SimulatedFeedLines(feedsim::threeHourRace(), "CE");
    return lines;
}

// Decoding the race's laps with the session tables in memory, without (argument 0) and with (argument 1)
// the live lap CSV appended at every completed lap, as "AutoSave CSV" does on the feed path. "messages/s"
// of the two runs side by side give the share the live file takes.
void BM_CompletedLapsWithLiveCsv(benchmark::State &state)
{
    const QList<QByteArray> &lines = raceLapLines();
    const bool liveCsv = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        DecoderSession session(QStringLiteral("race.abs"), true);
        if (!session.opened) {
            state.SkipWithError(qPrintable(session.database->lastError()));
            return;
        }
        const QString liveFile = session.dir.path() + QStringLiteral("/race_live.csv");
        qint64 written = 0;
        if (liveCsv) {
            session.gear.OnCompletedLap = [&](TCompetitorInfo &car, int laps) {
                written += AppendLapCsv(liveFile, car, laps, false, nullptr);
            };
        }
        state.ResumeTiming();
        session.decode(lines, FeedResult::Kind::LapCompleted, lines.size()); // one pass
        benchmark::DoNotOptimize(written);
        state.PauseTiming();
        session.database->close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
    state.counters["messages/s"] =
        benchmark::Counter(double(state.iterations() * lines.size()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_CompletedLapsWithLiveCsv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
