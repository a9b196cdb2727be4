#include "session/ModelGlobals.h"
#include "storage/DbTable.h"
#include "support/EnduranceRace.h"
#include "windows/laps/SplitAnalysis.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

// The split analysis of the 24-hour, 60-car race: the best splits from the model, and "Average Times" and
// "Use Database" after a display pass of new section and lap rows (the section log read from the last row
// on), beside a full reload that reads the whole log again.
namespace {

struct Race : EnduranceRace
{
    Race()
    {
        if (!loaded)
            return;
        source.setReader(&reader);
        options.showAll = true;
        // The last section row of every car and section, logged again as a display pass's new rows.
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
    // state.range(0) of the averaging benchmarks: 1 "Use Database", 0 "Average Times" over the model's cars.
    SplitAnalysisOptions averagingOptions(int64_t range) const
    {
        SplitAnalysisOptions averaging = options;
        averaging.averageTimes = range == 0;
        averaging.averageCount = 1;
        averaging.useDatabase = range == 1;
        return averaging;
    }

    QList<QVariantList> newRows;
    qint64 sectionRows = 0;
};

Race &race()
{
    static Race shared;
    return shared;
}

void BM_BestSplitsFromTheModel(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    SplitAnalysisOptions options = r.options;
    r.analysis.compute(options, SplitAnalysis::Rebuild);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.analysis.compute(options, SplitAnalysis::Refill).computed);
    state.counters["rows"] = r.analysis.table().rowCount();
}
BENCHMARK(BM_BestSplitsFromTheModel)->Unit(benchmark::kMicrosecond);

void BM_RefreshAfterADisplayPass(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    SplitAnalysisOptions options = r.averagingOptions(state.range(0));
    r.analysis.compute(options, SplitAnalysis::Rebuild);
    for (auto _ : state) {
        state.PauseTiming();
        r.logPass();
        state.ResumeTiming();
        benchmark::DoNotOptimize(r.analysis.compute(options, SplitAnalysis::Refill).computed);
    }
    state.counters["log rows"] = double(r.sectionRows);
    state.counters["held rows"] = double(r.source.sectionRowsRead());
}
BENCHMARK(BM_RefreshAfterADisplayPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FullReload(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    SplitAnalysisOptions options = r.averagingOptions(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(r.analysis.compute(options, SplitAnalysis::Rebuild).computed);
    state.counters["held rows"] = double(r.source.sectionRowsRead());
}
BENCHMARK(BM_FullReload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
