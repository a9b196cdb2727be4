#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"
#include "support/EnduranceRace.h"
#include "ui/grid/GridModel.h"
#include "windows/reports/lapchart/LapChartBuild.h"
#include "windows/reports/lapchart/LapGraphSeries.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

// The lap chart and its graph at the end of the 24-hour, 60-car race: a chart refresh after one more
// completed lap, built on from the last build and built whole (microseconds), and a graph refresh of 60
// series after one more lap each, its SessionLog filled once from the race's laps (microseconds).
namespace {

constexpr int HeldLaps = 20;

struct SessionLogRow
{
    QString number;
    int lap = 0;
    int rank = 0;
};

struct Race : EnduranceRace
{
    Race()
    {
        if (!loaded)
            return;
        LiveSessionInfo.RunType = QStringLiteral("R");
        BuildLapInfoTable(false);
        // The graph's log: every car's laps, the last HeldLaps of each held back.
        DbConnection &connection = database.connection();
        DbTable table = connection.table(u"SessionLog");
        DbPass pass(connection);
        table.empty();
        for (const TCompetitorInfo &car : std::as_const(LiveCompetitors)) {
            QList<SessionLogRow> rows;
            for (qsizetype lap = 1; lap <= std::min<qsizetype>(car.Laps, car.LapList.size() - 1); ++lap)
                rows.append({car.Number, int(lap), std::max(car.LapList[lap].Rank, 1)});
            for (qsizetype k = 0; k < rows.size(); ++k) {
                if (k < rows.size() - HeldLaps)
                    log(table, rows[k]);
                else
                    held.append(rows[k]);
            }
            cars << car.Number;
        }
    }

    void log(DbTable &table, const SessionLogRow &row)
    {
        table.insert(table.row()
                         .set(u"SessionCode", LiveSessionInfo.SessionCode)
                         .set(u"Number", row.number)
                         .set(u"Laps", row.lap)
                         .set(u"Rank", row.rank)
                         .set(u"ClassRank", row.rank));
    }

    QStringList cars;
    QList<SessionLogRow> held;
};

Race &race()
{
    static Race shared;
    return shared;
}

// The newest lap's order list is taken away and given back in turn: each refresh meets one changed lap.
struct NewestLap
{
    NewestLap()
        : lap(LapChartBuild::currentLap())
        , order(LapOrderTable[lap])
    {
    }
    void toggle()
    {
        shown = !shown;
        if (shown)
            LapOrderTable[lap] = order;
        else
            LapOrderTable[lap].setLength(1);
    }
    ~NewestLap()
    {
        LapOrderTable[lap] = order;
    }

    int lap;
    DynArray<TLapInfo> order;
    bool shown = true;
};

void BM_LapChartRefreshAfterALap(benchmark::State &state)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    GridModel grid;
    LapChartBuild build;
    NewestLap newest;
    build.build(grid, {1, 30});
    for (auto _ : state) {
        state.PauseTiming();
        newest.toggle();
        state.ResumeTiming();
        build.build(grid, {1, 30});
    }
    state.counters["laps"] = newest.lap + 1;
}
BENCHMARK(BM_LapChartRefreshAfterALap)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_LapChartWholeBuild(benchmark::State &state)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    GridModel grid;
    for (auto _ : state) {
        LapChartBuild build;
        build.build(grid, {1, 30});
    }
}
BENCHMARK(BM_LapChartWholeBuild)->Unit(benchmark::kMicrosecond)->Iterations(5);

void BM_LapGraphRefreshOf60SeriesAfterALapEach(benchmark::State &state)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    DbConnection &connection = r.database.connection();
    LapGraphData graph;
    for (const QString &car : std::as_const(r.cars))
        graph.add(car, false);
    graph.refresh(connection, LiveSessionInfo.SessionCode);
    DbTable table = connection.table(u"SessionLog");
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            DbPass pass(connection);
            for (qsizetype k = next; k < r.held.size(); k += HeldLaps)
                r.log(table, r.held[k]);
        }
        ++next;
        state.ResumeTiming();
        graph.refresh(connection, LiveSessionInfo.SessionCode);
    }
    state.counters["series"] = graph.series().size();
}
BENCHMARK(BM_LapGraphRefreshOf60SeriesAfterALapEach)->Unit(benchmark::kMicrosecond)->Iterations(HeldLaps);

} // namespace
