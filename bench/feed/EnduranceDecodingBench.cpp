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
// show whether decoding grows with the race; each hour's "ratio" is the time plain SQLite takes to write the
// rows each pass wrote into another file on disk (RawRowCopy: the new rows inserted, the car's Session row a
// completed lap rewrites updated), right after the pass, over the time the pass took.
namespace {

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

// Time taken and messages of the passes of one hour, with the time plain SQLite took for the same rows.
struct HourFigures
{
    double seconds = 0;
    double plainSeconds = 0;
    qint64 messages = 0;

    double ratio() const { return seconds > 0 ? plainSeconds / seconds : 0; }
};

// Decodes the race's lines up to `end` into a fresh session file, adding the passes of the first and the last
// hour to `hours`; false, with the benchmark skipped, when a file could not be made.
bool decodePasses(benchmark::State &state, const RaceLines &race, qsizetype end,
                  std::array<HourFigures, 2> &hours)
{
    DecoderSession session(QStringLiteral("race.abs"), false);
    FreshSessionFile plainFile;
    RawRowCopy plain(session.database->connection().files().sessionFile, plainFile.file);
    if (!session.opened || !plain.isValid()) {
        state.SkipWithError(qPrintable(session.database->lastError()));
        return false;
    }
    session.decodeBesidePlain(
        race.lines, end, PerPass, plain,
        [&](qsizetype at, qsizetype passEnd, double taken, double plainTaken) {
            const int hour = passEnd <= race.firstHourEnd ? 0 : at >= race.lastHourStart ? 1 : -1;
            if (hour < 0)
                return;
            hours[hour].seconds += taken;
            hours[hour].messages += passEnd - at;
            hours[hour].plainSeconds += plainTaken;
        });
    session.database->close();
    ResetModelGlobals();
    return true;
}

// The whole race once, then its first hour again in fresh files until it has been decoded FirstHourRuns
// times: the first hour is too short to judge from one run on a loaded machine. "h1 ratio" is over every
// run, "h1 ratio min" and "max" the spread of the runs.
constexpr int FirstHourRuns = 8;

void decodeRace(benchmark::State &state, const RaceLines &race)
{
    std::array<HourFigures, 2> hours{};
    double lowest = 0;
    double highest = 0;
    for (auto _ : state) {
        for (int run = 0; run < FirstHourRuns; ++run) {
            std::array<HourFigures, 2> once{};
            if (!decodePasses(state, race, run == 0 ? race.lines.size() : race.firstHourEnd, once))
                return;
            const double ratio = once[0].ratio();
            lowest = run == 0 ? ratio : qMin(lowest, ratio);
            highest = qMax(highest, ratio);
            for (int h = 0; h < 2; ++h) {
                hours[h].seconds += once[h].seconds;
                hours[h].plainSeconds += once[h].plainSeconds;
                hours[h].messages += once[h].messages;
            }
        }
    }
    const auto perMessage = [](const HourFigures &hour) {
        return hour.messages > 0 ? hour.seconds / double(hour.messages) * 1e6 : 0;
    };
    SetHourCounters(state, "us/msg", perMessage(hours[0]), perMessage(hours[1]));
    state.counters["h1 ratio"] = hours[0].ratio();
    state.counters["h1 ratio min"] = lowest;
    state.counters["h1 ratio max"] = highest;
    state.counters["h24 ratio"] = hours[1].ratio();
    state.counters["messages"] = double(race.lines.size());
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
