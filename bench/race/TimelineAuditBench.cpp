#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "support/EnduranceRace.h"
#include "windows/race/SectionTimeLookup.h"
#include "windows/race/TimelineMonitor.h"

#include <benchmark/benchmark.h>

namespace {

// The start/finish line's crossing list of the 24-hour race and its section-time lookup over the race's
// session database (its SectionLog filled once by the decoding of the race).
struct StartFinishLine
{
    EnduranceRace race;
    const TLineCrossings *list = nullptr;
    QString section;

    bool ready(benchmark::State &state)
    {
        if (!race.ready(state))
            return false;
        const int sf = FindTimeLine(QStringLiteral("SF"));
        if (sf < 0 || !TimelineCrossings.isValidIndex(sf) || TimelineCrossings[sf].LastCrossing < 100) {
            state.SkipWithError("the race has no start/finish crossings");
            return false;
        }
        list = &TimelineCrossings[sf];
        section = SectionEndingAt(Track, QStringLiteral("SF"), u'S');
        return true;
    }
    SectionTimeFinder finder(const SectionTimeLookup &lookup) const
    {
        return SectionTimesAtLine(lookup, Track, QStringLiteral("SF"));
    }
    ~StartFinishLine() { ResetModelGlobals(); }
};

// A monitor bound to the start/finish line at the end of the race: every crossing of 24 hours listed, each
// with its section time looked up.
void BM_TimelineAuditIngest(benchmark::State &state)
{
    StartFinishLine line;
    if (!line.ready(state))
        return;
    const SectionTimeLookup lookup(&line.race.database.connection(), LiveSessionInfo.SessionCode);
    const SectionTimeFinder finder = line.finder(lookup);
    qsizetype rows = 0;
    for (auto _ : state) {
        AuditTable table;
        Ingest(*line.list, 0, line.section, finder, table, 0);
        rows = table.size();
    }
    const double crossings = line.list->LastCrossing;
    state.counters["crossings"] = crossings;
    state.counters["rows"] = double(rows);
    state.counters["ms/bind"] = benchmark::Counter(double(state.iterations()) / 1e3,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["us/crossing"] =
        benchmark::Counter(double(state.iterations()) * crossings / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One pass after a feed pass brought 60 crossings: what a pass reads is the crossings since its read
// position, whatever the table already holds (the duplicate test is a hash lookup), so it starts over on a
// table of its own each time.
void BM_TimelineAuditPass(benchmark::State &state)
{
    StartFinishLine line;
    if (!line.ready(state))
        return;
    const SectionTimeLookup lookup(&line.race.database.connection(), LiveSessionInfo.SessionCode);
    const SectionTimeFinder finder = line.finder(lookup);
    const int from = line.list->LastCrossing - 60;
    for (auto _ : state) {
        AuditTable table;
        benchmark::DoNotOptimize(Ingest(*line.list, from, line.section, finder, table, 0));
    }
    state.counters["us/pass"] = benchmark::Counter(double(state.iterations()) / 1e6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_TimelineAuditIngest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineAuditPass)->Unit(benchmark::kMicrosecond);
