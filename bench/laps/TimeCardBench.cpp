#include "session/ModelGlobals.h"
#include "storage/ReadOnlyQuery.h"
#include "support/EnduranceRace.h"
#include "ui/grid/ResultTableModel.h"
#include "windows/laps/TimeCardRows.h"

#include <benchmark/benchmark.h>

// Time cards of the 24-hour, 60-car race with its session database: a "Show All Cars" card's refresh from
// the model, every lap and after a display pass of new laps, and one car's live refresh from the database.
namespace {

struct Race : EnduranceRace
{
    Race() { hourLoaded(); }

    // An empty card of the race loaded and its cars.
    void hourLoaded() override
    {
        table = ResultTable{TimeCardTableName(1)};
        MakeTimeCardTable(table, Track);
        numbers.clear();
        written.clear();
        for (const TCompetitorInfo &car : LiveCompetitors)
            if (!car.Number.isEmpty() && !car.Number.startsWith(u'P'))
                numbers.append(car.Number);
    }

    // Every car's rows, as a "Show All Cars" refresh writes them; the rows written.
    int writeAll(TimeCardPass pass)
    {
        const TimeCardFields fields(table, Track);
        int rows = 0;
        for (const QString &number : numbers)
            rows += WriteModelRows(table, fields, number, options, pass, written[number]).rows;
        model.refresh();
        return rows;
    }

    ResultTable table{TimeCardTableName(1)};
    ResultTableModel model{&table};
    TimeCardOptions options;
    QStringList numbers;
    QHash<QString, TimeCardProgress> written;
};

Race &race()
{
    static Race shared;
    return shared;
}

void BM_ShowAllCarsRewrite(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    int rows = 0;
    for (auto _ : state)
        rows = r.writeAll(TimeCardPass::Everything);
    state.counters["rows written"] = rows;
    state.counters["table rows"] = r.table.rowCount();
    state.counters["bytes"] = double(r.table.memoryBytes());
}

// Each pass adds a lap to all 60 cars: the rows written stay at two per car while the table grows.
void BM_ShowAllCarsLiveRefresh(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    r.writeAll(TimeCardPass::Everything);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        r.repeatLastLaps();
        state.ResumeTiming();
        rows = r.writeAll(TimeCardPass::NewLaps);
    }
    state.counters["rows written"] = rows;
    state.counters["table rows"] = r.table.rowCount();
    state.counters["bytes"] = double(r.table.memoryBytes());
}

// One car's card with "Include Invalidated Laps": each refresh follows one new lap logged for the car.
void BM_DatabaseLiveRefreshOfOneCar(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    ResultTable card;
    MakeTimeCardTable(card, Track);
    const TimeCardFields fields(card, Track);
    const QString number = r.numbers.value(0);
    TimeCardProgress progress;
    DbConnection &database = r.database.connection();
    WriteDatabaseRows(card, fields, database, number, r.options, TimeCardPass::Everything, progress);
    DbTable laps = r.database.table(u"SessionLog");
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DbRow last = laps.read(progress.loggedIdx);
        last.set(u"ElapsedTime",
                 last.value(u"ElapsedTime").toLongLong() + last.value(u"LapTime").toLongLong());
        last.set(u"Laps", last.value(u"Laps").toLongLong() + 1);
        last.setNull(u"IDX");
        laps.insert(last);
        state.ResumeTiming();
        rows = WriteDatabaseRows(card, fields, database, number, r.options, TimeCardPass::NewLaps, progress)
                   .rows;
    }
    state.counters["rows written"] = rows;
    state.counters["table rows"] = card.rowCount();
}

// The rows of the "Show All Cars" card as a custom query reads them; stamped as the card gives them, so a
// run keeps the copy and writes only the rows that came or changed.
ReadOnlyQuery::OwnRows queryRows(const Race &r, bool stamped)
{
    ReadOnlyQuery::OwnRows rows;
    rows.tableName = r.table.name();
    for (const ResultTable::Field &field : r.table.fields())
        rows.fields << field.name;
    rows.rowCount = r.table.rowCount();
    rows.value = [&r](int row, int field) { return r.table.value(row, field); };
    if (stamped)
        rows.stamp = [&r](int row) { return r.table.rowStamp(row); };
    return rows;
}

QString countPerCar(const ReadOnlyQuery::OwnRows &rows)
{
    return QStringLiteral("SELECT Car, COUNT(*) FROM ") + rows.tableName + QStringLiteral(" GROUP BY Car");
}

// A custom query naming a "Show All Cars" card: the card's rows copied into a TEMP table, then read. The full
// copy is what a query on the card would cost at every refresh were the copy not kept.
void BM_CustomQueryOnShowAllCarsCard(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    Race &r = race();
    r.writeAll(TimeCardPass::Everything);
    const ReadOnlyQuery::OwnRows rows = queryRows(r, false);
    ReadOnlyQuery query;
    for (auto _ : state)
        if (!query.run(r.database.connection(), countPerCar(rows), rows)) {
            state.SkipWithError(qPrintable(query.error()));
            return;
        }
    state.counters["rows copied"] = rows.rowCount;
    state.counters["cars"] = query.rowCount();
}

// The query shown on the card at each display pass, at hour 1 and hour 24: every car completes a lap, the
// card writes its new rows, and the kept grouping folds in the rows that came or changed.
void BM_CustomQueryRefreshOnShowAllCarsCard(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    Race &r = race();
    r.writeAll(TimeCardPass::Everything);
    ReadOnlyQuery query;
    if (!query.run(r.database.connection(), countPerCar(queryRows(r, true)), queryRows(r, true))) {
        state.SkipWithError(qPrintable(query.error()));
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        r.repeatLastLaps();
        r.writeAll(TimeCardPass::NewLaps);
        const ReadOnlyQuery::OwnRows rows = queryRows(r, true);
        state.ResumeTiming();
        if (!query.run(r.database.connection(), countPerCar(rows), rows)) {
            state.SkipWithError(qPrintable(query.error()));
            return;
        }
    }
    state.counters["table rows"] = r.table.rowCount();
    state.counters["cars"] = query.rowCount();
    query.releaseOwnRows(r.database.connection());
}

} // namespace

BENCHMARK(BM_ShowAllCarsRewrite)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowAllCarsLiveRefresh)->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DatabaseLiveRefreshOfOneCar)->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CustomQueryOnShowAllCarsCard)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomQueryRefreshOnShowAllCarsCard)
    ->Apply(EnduranceRace::Hours)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
