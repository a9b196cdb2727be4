#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "support/EnduranceHours.h"
#include "support/EnduranceRace.h"
#include "windows/race/SectionTimeLookup.h"
#include "windows/race/TimelineMonitor.h"

#include <QElapsedTimer>
#include <array>
#include <benchmark/benchmark.h>

namespace {

// The start/finish line's crossing list of the 24-hour race and its section-time lookup over the race's
// session database (its SectionLog filled once by the decoding of the race); `hourOne` is the same list as
// it stood at the end of hour 1.
struct StartFinishLine
{
    EnduranceRace race;
    const TLineCrossings *list = nullptr;
    TLineCrossings hourOne;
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
        hourOne = *list;
        const qint64 limit = EnduranceTicks(1);
        while (hourOne.LastCrossing > 0 && hourOne.Crossings[hourOne.LastCrossing].ElapsedTime > limit)
            --hourOne.LastCrossing;
        section = SectionEndingAt(Track, QStringLiteral("SF"), u'S');
        return true;
    }
    // The list at the end of hour 1 (0) or hour 24 (1).
    const TLineCrossings &atHour(int h) const { return h == 0 ? hourOne : *list; }
    SectionTimeFinder finder(const SectionTimeLookup &lookup) const
    {
        return SectionTimesAtLine(lookup, Track, QStringLiteral("SF"));
    }
    ~StartFinishLine() { ResetModelGlobals(); }
};

// Milliseconds of one ingest of `list` from position `from` into a table of its own.
double ingestMilliseconds(const TLineCrossings &list, int from, const QString &section,
                          const SectionTimeFinder &finder, qsizetype *rows = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    AuditTable table;
    benchmark::DoNotOptimize(Ingest(list, from, section, finder, table, 0));
    const double taken = timer.nsecsElapsed() / 1e6;
    if (rows)
        *rows = table.size();
    return taken;
}

// A monitor bound to the start/finish line at the end of hour 1 and of hour 24: every crossing listed, each
// with its section time looked up (a bind grows with the race; its time per crossing should not).
void BM_TimelineAuditIngest(benchmark::State &state)
{
    StartFinishLine line;
    if (!line.ready(state))
        return;
    const SectionTimeLookup lookup(&line.race.database.connection(), LiveSessionInfo.SessionCode);
    const SectionTimeFinder finder = line.finder(lookup);
    std::array<double, 2> milliseconds{};
    qsizetype rows = 0;
    for (auto _ : state) {
        for (int h = 0; h < 2; ++h)
            milliseconds[size_t(h)] += ingestMilliseconds(line.atHour(h), 0, line.section, finder, &rows);
    }
    const double n = double(state.iterations());
    std::array<double, 2> perCrossing{};
    for (int h = 0; h < 2; ++h)
        perCrossing[size_t(h)] = milliseconds[size_t(h)] * 1e3 / n / std::max(1, line.atHour(h).LastCrossing);
    SetHourCounters(state, "us/crossing", perCrossing[0], perCrossing[1]);
    state.counters["h1 ms/bind"] = milliseconds[0] / n;
    state.counters["h24 ms/bind"] = milliseconds[1] / n;
    state.counters["h24 crossings"] = double(line.list->LastCrossing);
    state.counters["h24 rows"] = double(rows);
}

// One pass after a feed pass brought 60 crossings, at the end of hour 1 and of hour 24: what a pass reads is
// the crossings since its read position, whatever the table already holds (the duplicate test is a hash
// lookup), so it starts over on a table of its own each time.
void BM_TimelineAuditPass(benchmark::State &state)
{
    StartFinishLine line;
    if (!line.ready(state))
        return;
    const SectionTimeLookup lookup(&line.race.database.connection(), LiveSessionInfo.SessionCode);
    const SectionTimeFinder finder = line.finder(lookup);
    std::array<double, 2> milliseconds{};
    for (auto _ : state) {
        for (int h = 0; h < 2; ++h) {
            const TLineCrossings &list = line.atHour(h);
            milliseconds[size_t(h)] += ingestMilliseconds(list, list.LastCrossing - 60, line.section, finder);
        }
    }
    const double n = double(state.iterations());
    SetHourCounters(state, "us/pass", milliseconds[0] * 1e3 / n, milliseconds[1] * 1e3 / n);
}

} // namespace

BENCHMARK(BM_TimelineAuditIngest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineAuditPass)->Unit(benchmark::kMicrosecond);
