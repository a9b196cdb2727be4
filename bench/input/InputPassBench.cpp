#include "common/DataFolder.h"
#include "feed/TTimeGear.h"
#include "feedsim/FeedSimulator.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "input/PassServices.h"
#include "platform/Announcements.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "support/RawSessionLog.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

// The input pass over a busy buffer: a generated race of 20 cars and 30 laps with crossings and telemetry,
// decoded in one pass into the session file the race's track message opens (on disk, logging on), in
// messages per second (passes follow each other as the input timer's ticks would). Alongside, plain SQLite inserts as many lap rows into a session file in one
// transaction, as the pass writes its rows; "ratio" is the pass's message rate over that row rate.
namespace {

const QByteArray &raceFeed()
{
    static const QByteArray feed = [] {
        feedsim::SimulationConfig config;
        config.cars = 20;
        config.laps = 30;
        config.telemetryRate = 1;
        config.telemetryCars = 4;
        return feedsim::generateFeed(config);
    }();
    return feed;
}

void BM_InputPassOverARace(benchmark::State &state)
{
    const QByteArray &feed = raceFeed();
    const qsizetype messages = feed.count('\n');
    double passSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetModelGlobals();
        QTemporaryDir dir;
        DataFolder = dir.path() + u'/';
        LogPath = dir.path() + u'/';
        SessionDatabase database(SessionSettingsIn(dir.path()));
        if (!database.OpenSessionDatabase(QStringLiteral("Pellumo.abs"), true)) {
            state.SkipWithError(qPrintable(database.lastError()));
            return;
        }
        TTimeGear gear;
        gear.OptionBoxes.buildDefaults();
        InputBuffer buffer;
        Announcements announcements;
        PassServices services;
        InputPass pass(gear, buffer, database, announcements, services);
        pass.setDefaultDatabase(QStringLiteral("Pellumo.abs"));
        buffer.append(feed);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        // As the 125 ms ticks do: a pass that ends early (a message the decoder refuses) is followed by the next.
        for (qsizetype left = buffer.size(); left > 5; left = buffer.size()) {
            pass.run();
            if (buffer.size() == left)
                break;
        }
        passSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        state.counters["lap rows"] = double(database.table(u"SessionLog").count());
        database.close();
        rawSeconds += PlainLapRowSeconds(messages, messages);
        ResetModelGlobals();
        state.ResumeTiming();
    }
    if (passSeconds > 0)
        state.counters["ratio"] = rawSeconds / passSeconds;
    state.counters["messages/s"] =
        benchmark::Counter(double(state.iterations() * messages), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_InputPassOverARace)->UseRealTime()->Unit(benchmark::kMillisecond);
