#include "session/ModelGlobals.h"
#include "storage/DbTable.h"
#include "support/EnduranceRace.h"
#include "support/FirstReadAside.h"
#include "support/SteppedRead.h"
#include "windows/laps/SplitAnalysis.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

// The split analysis of the 24-hour, 60-car race at hour 1 and hour 24: the best splits from the model, and
// "Average Times" and "Use Database" after a display pass of new section and lap rows (the section log read
// from the last row on), after a rebuild (an option changed: the rows read are kept), and with the whole log
// read again on the display's thread a step per computation (the window opened over tables kept in memory),
// and that whole read as the window makes it over a file, on a thread of its own.
namespace {

struct Race : EnduranceRace
{
    Race() { source.setReader(&reader); }

    // The analysis to make from nothing with "Show All Cars", and the race's rows of a display pass.
    void hourLoaded() override
    {
        analysis.clear();
        options.showAll = true;
        // The last section row of every car and section, logged again as a display pass's new rows.
        newRows.clear();
        QSqlQuery last(database.connection().database());
        last.exec(
            QStringLiteral("SELECT Number, Driver, Section, SectionTime, Lap FROM SectionLog WHERE IDX IN "
                           "(SELECT MAX(IDX) FROM SectionLog WHERE TrackStatus = 'G' GROUP BY Number)"));
        while (last.next())
            newRows.append({last.value(0), last.value(1), last.value(2), last.value(3), last.value(4)});
        QSqlQuery count(database.connection().database());
        count.exec(QStringLiteral("SELECT COUNT(*) FROM SectionLog"));
        sectionRows = count.next() ? count.value(0).toLongLong() : 0;
    }

    // One display pass: a section time and a lap of every car.
    void logPass()
    {
        DbPass pass(database.connection());
        DbTable sections = database.table(u"SectionLog");
        DbTable laps = database.table(u"SessionLog");
        for (const QVariantList &row : newRows) {
            sections.insert({{"SessionCode", "R1.I"},
                             {"Number", row[0]},
                             {"Driver", row[1]},
                             {"Section", row[2]},
                             {"SectionTime", row[3]},
                             {"Lap", row[4]},
                             {"TrackStatus", "G"}});
            laps.insert({{"SessionCode", "R1.I"}, {"Number", row[0]}, {"Driver", row[1]}, {"Laps", row[4]}});
        }
    }

    DbSectionLogReader reader{database.connection()};
    SectionTimeSource source;
    SplitAnalysis analysis{source};
    SplitAnalysisOptions options;
    // state.range(1) of the averaging benchmarks: 1 "Use Database", 0 "Average Times" over the model's cars.
    SplitAnalysisOptions averagingOptions(int64_t range) const
    {
        SplitAnalysisOptions averaging = options;
        averaging.averageTimes = range == 0;
        averaging.averageCount = 1;
        averaging.useDatabase = range == 1;
        return averaging;
    }

    // One computation of a read in steps (the first made anew): whether it is still reading.
    bool computeStep(SplitAnalysisOptions &shown, bool first)
    {
        return analysis.compute(shown, first ? SplitAnalysis::Rebuild : SplitAnalysis::Refill).reading;
    }
    // The table computed from every row logged, however many steps the read takes.
    void computeWhole(SplitAnalysisOptions &shown)
    {
        ComputeWhole([&](bool first) { return computeStep(shown, first); });
    }

    QList<QVariantList> newRows;
    qint64 sectionRows = 0;
};

// Hour 1 and hour 24 of the race, each with "Average Times" (database 0) and "Use Database" (database 1).
void HoursAndSources(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"hour", "database"})->ArgsProduct({{1, 24}, {0, 1}});
}

Race &race()
{
    static Race shared;
    return shared;
}

void BM_BestSplitsFromTheModel(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    Race &r = race();
    SplitAnalysisOptions options = r.options;
    r.analysis.compute(options, SplitAnalysis::Rebuild);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.analysis.compute(options, SplitAnalysis::Refill).computed);
    state.counters["rows"] = r.analysis.table().rowCount();
}
BENCHMARK(BM_BestSplitsFromTheModel)->Apply(EnduranceRace::Hours)->Unit(benchmark::kMicrosecond);

void BM_RefreshAfterADisplayPass(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    Race &r = race();
    SplitAnalysisOptions options = r.averagingOptions(state.range(1));
    r.computeWhole(options);
    for (auto _ : state) {
        state.PauseTiming();
        r.logPass();
        state.ResumeTiming();
        benchmark::DoNotOptimize(r.analysis.compute(options, SplitAnalysis::Refill).computed);
    }
    state.counters["log rows"] = double(r.sectionRows);
    state.counters["held rows"] = double(r.source.sectionRowsRead());
}
BENCHMARK(BM_RefreshAfterADisplayPass)->Apply(HoursAndSources)->Unit(benchmark::kMicrosecond);

void BM_RebuildAfterAnOptionChanged(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    Race &r = race();
    SplitAnalysisOptions options = r.averagingOptions(state.range(1));
    r.computeWhole(options);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.analysis.compute(options, SplitAnalysis::Rebuild).computed);
    state.counters["held rows"] = double(r.source.sectionRowsRead());
}
BENCHMARK(BM_RebuildAfterAnOptionChanged)->Apply(HoursAndSources)->Unit(benchmark::kMicrosecond);

void BM_FullReload(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    Race &r = race();
    SplitAnalysisOptions options = r.averagingOptions(state.range(1));
    TimeSteppedRead(
        state, [&r] { r.analysis.clear(); },
        [&r, &options](bool first) { return r.computeStep(options, first); });
    state.counters["held rows"] = double(r.source.sectionRowsRead());
}
BENCHMARK(BM_FullReload)->Apply(HoursAndSources)->Unit(benchmark::kMillisecond);

// The window's first refresh: the whole log read on a thread of its own while the program goes on, and the
// table computed from it.
void BM_FirstReadAside(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    Race &r = race();
    SplitAnalysisOptions options = r.averagingOptions(state.range(1));
    TimeFirstReadAside(state, r.database.connection().files(), [&r, options] {
        r.analysis.clear();
        auto source = std::make_shared<SectionTimeSource>();
        return FirstReadAside{
            [source, listing = options.useDatabase](DbConnection &connection, QString *error) {
                return source->readWhole(connection, listing, error);
            },
            [&r, source, shown = options]() mutable {
                r.analysis.adoptLog(std::move(*source));
                benchmark::DoNotOptimize(r.analysis.compute(shown, SplitAnalysis::Refill).computed);
            }};
    });
}
BENCHMARK(BM_FirstReadAside)->Apply(HoursAndSources)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
