#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"
#include "support/EnduranceRace.h"
#include "ui/grid/ResultTable.h"
#include "windows/reports/driverperformance/DriverPerformanceReport.h"

#include <QSet>
#include <benchmark/benchmark.h>

// The driver performance report over all 60 cars of the 24-hour race at hour 1 and hour 24, its Stints
// table filled with every driver of every car: the first refresh (the laps counted from nothing), and the
// refresh after a display pass's new laps with the tally kept from the refresh before.
namespace {

struct Race : EnduranceRace
{
    // The Stints rows of every driver of every car.
    void hourLoaded() override
    {
        DbConnection &connection = database.connection();
        DbTable stints = connection.table(u"Stints");
        DbPass pass(connection);
        stints.empty();
        cars.clear();
        for (const TCompetitorInfo &car : std::as_const(LiveCompetitors)) {
            cars << car.Number;
            QSet<QString> drivers;
            for (const TLapTimes &lap : car.LapList)
                if (!lap.Driver.isEmpty())
                    drivers.insert(lap.Driver);
            for (const QString &driver : std::as_const(drivers))
                stints.insert(stints.row()
                                  .set(u"SessionCode", LiveSessionInfo.SessionCode)
                                  .set(u"Number", car.Number)
                                  .set(u"DriverName", driver));
        }
    }

    int refresh(DriverLapTally &tally)
    {
        ResultTable table;
        MakeDriverPerformanceTable(table);
        BuildDriverPerformance(table, database.connection(), LiveSessionInfo.SessionCode, cars, 3, 10, {},
                               tally);
        return table.rowCount();
    }

    QStringList cars;
};

Race &race()
{
    static Race shared;
    return shared;
}

void BM_DriverPerformanceFirstRefresh(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    int rows = 0;
    for (auto _ : state) {
        DriverLapTally tally;
        rows = race().refresh(tally);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DriverPerformanceFirstRefresh)
    ->Apply(EnduranceRace::Hours)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_DriverPerformanceRefreshOf60Cars(benchmark::State &state)
{
    if (!race().atHour(state))
        return;
    DriverLapTally tally;
    race().refresh(tally);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EnduranceRace::repeatLastLaps();
        for (TCompetitorInfo &car : LiveCompetitors)
            car.TimeOrder.update(car.LapList);
        state.ResumeTiming();
        rows = race().refresh(tally);
    }
    state.counters["rows"] = rows;
    ForgetLoadedEnduranceHour(); // the laps added stay in the model
}
BENCHMARK(BM_DriverPerformanceRefreshOf60Cars)
    ->Apply(EnduranceRace::Hours)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace
