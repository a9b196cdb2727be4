#include "feed/TTimeGear.h"
#include "support/DecoderSession.h"
#include "support/EnduranceHours.h"
#include "support/EnduranceSession.h"
#include "support/RawRowCopy.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>

// Decoding with logging over the whole 24-hour, 60-car race of the window benchmarks: its lap, section and
// line-crossing lines decoded into a session file on disk in input passes of 64 messages, each pass one
// transaction. The microseconds per message of the passes in the race's first hour and in its last hour
// show whether decoding grows with the race; each hour's "ratio" is the time plain SQLite takes to insert the
// rows each pass wrote into another file on disk, right after the pass, over the time the pass took. A
// completed lap inserts its row and then edits it, so about 0.5 is the limit of the lap lines.
namespace {

using Clock = std::chrono::steady_clock;

constexpr qsizetype PerPass = 64;

// Lines of the race in feed order, with where its first hour ends and its last hour begins.
struct RaceLines
{
    QList<QByteArray> lines;
    qsizetype firstHourEnd = 0;
    qsizetype lastHourStart = 0;

    void add(const feedsim::FeedLine &line, feedsim::SimTime hour, feedsim::SimTime lastHour)
    {
        lines.append(line.bytes);
        if (line.time < hour)
            firstHourEnd = lines.size();
        if (line.time < lastHour)
            lastHourStart = lines.size();
    }
};

struct EnduranceLines
{
    RaceLines laps;      // entries and completed laps
    RaceLines sections;  // track, entries, completed laps and section times
    RaceLines crossings; // track, entries, completed laps and line crossings
};

// The race's lines, made by one run of the simulator.
const EnduranceLines &enduranceLines()
{
    static const EnduranceLines made = [] {
        EnduranceLines lines;
        feedsim::FeedSimulator simulator(EnduranceConfig());
        const feedsim::SimTime hour = 3600 * feedsim::SimTicksPerSecond;
        const feedsim::SimTime lastHour = (EnduranceConfig().minutes - 60) * 60 * feedsim::SimTicksPerSecond;
        feedsim::FeedLine line;
        while (simulator.next(line)) {
            if (line.bytes.size() < 2 || line.bytes[0] != '$')
                continue;
            const char letter = line.bytes[1];
            if (letter == 'C' || letter == 'E')
                lines.laps.add(line, hour, lastHour);
            if (letter == 'T' || letter == 'C' || letter == 'E' || letter == 'S')
                lines.sections.add(line, hour, lastHour);
            if (letter == 'T' || letter == 'C' || letter == 'E' || letter == 'L')
                lines.crossings.add(line, hour, lastHour);
        }
        return lines;
    }();
    return made;
}

void decodeRace(benchmark::State &state, const RaceLines &race)
{
    std::array<double, 2> seconds{};
    std::array<qint64, 2> messages{};
    std::array<double, 2> plainSeconds{};
    for (auto _ : state) {
        DecoderSession session(QStringLiteral("race.abs"), false);
        FreshSessionFile plainFile;
        RawRowCopy plain(session.database->connection().files().sessionFile, plainFile.file);
        if (!session.opened || !plain.isValid()) {
            state.SkipWithError(qPrintable(session.database->lastError()));
            return;
        }
        QByteArray buffer;
        for (qsizetype at = 0; at < race.lines.size(); at += PerPass) {
            const qsizetype end = qMin(at + PerPass, race.lines.size());
            const auto start = Clock::now();
            {
                DbPass pass(session.database->connection());
                for (qsizetype i = at; i < end; ++i) {
                    buffer = race.lines[i];
                    session.gear.ProcessMessage(buffer);
                }
            }
            const double taken = std::chrono::duration<double>(Clock::now() - start).count();
            // The same rows right after the pass, so both see the same machine load; every pass, so both
            // files grow alike.
            const double plainTaken = plain.insertPass();
            const int hour = end <= race.firstHourEnd ? 0 : at >= race.lastHourStart ? 1 : -1;
            if (hour < 0)
                continue;
            seconds[hour] += taken;
            messages[hour] += end - at;
            plainSeconds[hour] += plainTaken;
        }
        session.database->close();
    }
    std::array<double, 2> perMessage{};
    std::array<double, 2> ratio{};
    for (int h = 0; h < 2; ++h) {
        perMessage[h] = messages[h] > 0 ? seconds[h] / double(messages[h]) : 0;
        ratio[h] = seconds[h] > 0 ? plainSeconds[h] / seconds[h] : 0;
    }
    SetHourCounters(state, "us/msg", perMessage[0] * 1e6, perMessage[1] * 1e6);
    state.counters["h1 ratio"] = ratio[0];
    state.counters["h24 ratio"] = ratio[1];
    state.counters["messages"] = double(race.lines.size());
    ResetModelGlobals();
}

void BM_EnduranceLapsDecoded(benchmark::State &state)
{
    decodeRace(state, enduranceLines().laps);
}
BENCHMARK(BM_EnduranceLapsDecoded)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_EnduranceSectionsDecoded(benchmark::State &state)
{
    decodeRace(state, enduranceLines().sections);
}
BENCHMARK(BM_EnduranceSectionsDecoded)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_EnduranceCrossingsDecoded(benchmark::State &state)
{
    decodeRace(state, enduranceLines().crossings);
}
BENCHMARK(BM_EnduranceCrossingsDecoded)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
