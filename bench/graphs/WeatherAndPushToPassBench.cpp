#include "graphs/GraphRace.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"
#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/PushToPassCharts.h"
#include "windows/graphs/WeatherOverlays.h"

#include <benchmark/benchmark.h>

// The weather overlays over 24 hours of weather rows, their first refresh (every row read) and a next one
// (no new rows), and the per-section and per-lap push-to-pass charts for all 60 cars of the 24-hour race;
// one build, and one with the view taking the chart (argument 1), microseconds each.
namespace {

struct Race : GraphRace
{
    Race()
    {
        if (!loaded)
            return;
        window.sessionDatabase = [this] { return &database.connection(); };
        window.menu.setChecked(QStringLiteral("mnuSelectAllCars"));
        allCars = ChosenCars(window.menu);
        // A reading a minute for the day of the race, when the race logged fewer.
        DbConnection &connection = database.connection();
        DbTable weather = connection.table(u"Weather");
        if (weather.count() < 1440) {
            connection.beginPass();
            for (int minute = 0; minute < 1440; ++minute) {
                weather.insert({{QStringLiteral("TOD"), minute / 1440.0},
                                {QStringLiteral("AmbientTemp"), 20.0 + minute % 7},
                                {QStringLiteral("TrackTemp"), 30.0 + minute % 11},
                                {QStringLiteral("Pressure"), 10.13},
                                {QStringLiteral("Humidity"), 0.45},
                                {QStringLiteral("WindSpeed"), minute % 13}});
            }
            connection.endPass();
        }
        rows = weather.count();
    }

    QStringList allCars;
    qint64 rows = 0;
};

Race &race()
{
    static Race shared;
    return shared;
}

void overlays(GraphBuild &build)
{
    for (const WeatherOverlay &overlay : WeatherOverlays())
        BuildWeatherOverlay(build, overlay);
}

void firstOverlays(GraphBuild &build)
{
    build.window.weatherRows.clear();
    overlays(build);
}

void measure(benchmark::State &state, void (*builder)(GraphBuild &), const QStringList &cars)
{
    Race &r = race();
    if (!r.ready(state))
        return;
    r.window.CarList = cars;
    r.measureBuild(state, builder);
    state.counters["rows"] = double(r.rows);
}

void BM_WeatherOverlaysFirstRefresh(benchmark::State &state)
{
    measure(state, firstOverlays, {});
}
BENCHMARK(BM_WeatherOverlaysFirstRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WeatherOverlaysNextRefresh(benchmark::State &state)
{
    measure(state, overlays, {});
}
BENCHMARK(BM_WeatherOverlaysNextRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PassesPerSection(benchmark::State &state)
{
    measure(state, BuildPassesPerSection, race().allCars);
}
BENCHMARK(BM_PassesPerSection)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_P2PUsed(benchmark::State &state)
{
    measure(state, BuildP2PUsed, race().allCars);
}
BENCHMARK(BM_P2PUsed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
