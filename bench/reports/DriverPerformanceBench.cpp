#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"
#include "support/EnduranceRace.h"
#include "ui/grid/ResultTable.h"
#include "windows/reports/driverperformance/DriverPerformanceReport.h"

#include <QSet>
#include <benchmark/benchmark.h>

// The driver performance report over all 60 cars at the end of the 24-hour race, its Stints table filled
// once with every driver of every car: milliseconds per refresh (it walks every lap of every car).
namespace {

void BM_DriverPerformanceRefreshOf60Cars(benchmark::State &state)
{
    EnduranceRace race;
    if (!race.ready(state))
        return;
    DbConnection &connection = race.database.connection();
    QStringList cars;
    {
        DbTable stints = connection.table(u"Stints");
        DbPass pass(connection);
        stints.empty();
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
    int rows = 0;
    for (auto _ : state) {
        ResultTable table;
        MakeDriverPerformanceTable(table);
        BuildDriverPerformance(table, connection, LiveSessionInfo.SessionCode, cars, 3, 10, {});
        rows = table.rowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DriverPerformanceRefreshOf60Cars)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
