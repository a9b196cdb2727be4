#include "feed/TTimeGear.h"
#include "feedsim/FeedSimulator.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TelemetryLog.h"
#include "session/TelemetryObj.h"
#include "storage/SessionDatabase.h"
#include "support/DecoderSession.h"
#include "support/SimulatedFeed.h"

#include <benchmark/benchmark.h>
#include <set>

namespace {

// Entries, laps and telemetry of a session with telemetry at 10 Hz, as the decoder gets them.
QList<QByteArray> telemetryFeed(const feedsim::SimulationConfig &config)
{
    return SimulatedFeedLines(config, "PCE");
}

// Twenty minutes of the three-hour race's field, eight cars sending telemetry.
const QList<QByteArray> &shortSessionLines()
{
    static const QList<QByteArray> lines = [] {
        feedsim::SimulationConfig config = feedsim::threeHourRace();
        config.minutes = 20;
        config.laps = 0;
        config.telemetryRate = 10;
        config.telemetryCars = 8;
        return telemetryFeed(config);
    }();
    return lines;
}

// A decoding session of the telemetry benchmarks: a log ring of an hour at 10 Hz.
struct Session : DecoderSession
{
    explicit Session(bool inMemory)
        : DecoderSession(QStringLiteral("telemetry.abs"), inMemory)
    {
        gear.MaxTelemSize = 36000;
    }

    // Decodes the lines in input passes; the number of `$P` messages.
    qint64 decode(const QList<QByteArray> &lines)
    {
        return DecoderSession::decode(lines, FeedResult::Kind::Telemetry);
    }
};

// `$P` decoding among the session's entry and lap messages: LogTelemetry off (argument 0), or on with its
// Telemetry rows and logs (argument 1; the session tables in memory, so the decoder and its SQL alone).
void BM_TelemetryDecoding(benchmark::State &state)
{
    const QList<QByteArray> &lines = shortSessionLines();
    qint64 telemetry = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>(true);
        if (!session->opened) {
            state.SkipWithError("cannot open the database");
            return;
        }
        LogTelemetry = state.range(0) == 1;
        state.ResumeTiming();

        telemetry = session->decode(lines);

        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    LogTelemetry = false;
    state.counters["messages/s"] =
        benchmark::Counter(double(state.iterations() * lines.size()), benchmark::Counter::kIsRate);
    state.counters["$P share"] = double(telemetry) / double(lines.size());
}
BENCHMARK(BM_TelemetryDecoding)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

qint64 listBytes(const TelemetryListRef &list)
{
    return list ? qint64(list->capacity() * sizeof(std::unique_ptr<TTelemetryObj>) +
                         list->size() * sizeof(TTelemetryObj))
                : 0;
}

// Memory a car's telemetry holds after a three-hour race at 10 Hz with LogTelemetry on and no database
// writing: its log ring and its lap sample lists (each shared list counted once).
void BM_TelemetryBytesPerCar(benchmark::State &state)
{
    feedsim::SimulationConfig config = feedsim::threeHourRace();
    config.telemetryRate = 10;
    config.telemetryCars = 1;
    const QList<QByteArray> lines = telemetryFeed(config);
    qint64 ringBytes = 0;
    qint64 lapBytes = 0;
    qint64 samples = 0;
    for (auto _ : state) {
        Session session(true);
        LogTelemetry = true;
        WriteToDatabase = false;
        samples = session.decode(lines);
        LogTelemetry = false;
        WriteToDatabase = true;

        const ArrayOfTelemetryData *log = TelemetryLog.isEmpty() ? nullptr : &TelemetryLog[0];
        ringBytes = log ? qint64(log->Samples.size() * sizeof(TTelemetryData)) : 0;
        lapBytes = 0;
        if (log) {
            const TCompetitorInfo &car =
                LiveCompetitors[FindCompetitor(log->Number, -1, false, -1, -1, false)];
            std::set<const TTelemetryList *> counted;
            auto count = [&](const TelemetryListRef &list) {
                if (list && counted.insert(list.get()).second)
                    lapBytes += listBytes(list);
            };
            for (const TLapTimes &lap : car.LapList)
                count(lap.Telemetry);
            for (const TelemetryListRef *list :
                 {&car.LapTelemetry, &car.LastLapTelemetry, &car.FastLapWithTelemetry.Telemetry,
                  &car.TelemetryReferenceLap.Telemetry, &car.GreenLapWithTelemetry.Telemetry,
                  &car.FastLapTelemetry.Telemetry})
                count(*list);
        }
    }
    state.counters["$P messages"] = double(samples);
    state.counters["ring MB"] = double(ringBytes) / 1e6;
    state.counters["lap lists MB"] = double(lapBytes) / 1e6;
}
BENCHMARK(BM_TelemetryBytesPerCar)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
