#include "mainwindow/results/ResultsGrid.h"
#include "session/RunningOrder.h"
#include "support/RaceModel.h"
#include "ui/grid/GridModel.h"

#include <benchmark/benchmark.h>

namespace {

// One column per code of the columns engineers watch most: position and identity, lap times, the lap
// time remaining, gaps (to the team car too), pits and stints, telemetry, pit lane, entrant data and
// standings.
const QStringList CoreCodes{
    "CK",           "P",          "PR",           "BP",        "Nr",           "Name",         "CLASS",
    "PTS",          "FL",         "Laps",         "FastTime",  "LapTime",      "LastTime",     "± FLT",
    "Optimal",      "BRollLap",   "PTime",        "± PT",      "ElapsedTime",  "TOD",          "STINT",
    "TimeToLine",   "FLDelta",    "P1Delta",      "Delta",     "LTR",          "Gap",          "CLSGap",
    "Gap SPD",      "Diff",       "CLSDiff",      "Diff SPD",  "Gap2Us",       "TrackGap2Us",  "BehindUs",
    "AheadUs",      "Pits",       "LPit",         "LSP",       "LSP_MAX",      "LSP_MAXG",     "GLSP",
    "LSP_LAST",     "TCL",        "LST",          "TSP",       "MNT",          "P2P",          "TeleSpeed",
    "TeleRPM",      "TeleGear",   "TeleThrottle", "TeleBrake", "TeleSteering", "TeleTire",     "TeleP2P",
    "TeleMaxSpeed", "TeleMaxRPM", "GPSAlt",       "GPSLat",    "GPSLong",      "TeleFuelUsed", "TeleFreq",
    "ThisPit",      "LastPit",    "PitStopTime",  "MSP",       "Outing Laps",  "Tire",         "TireSupplier",
    "Chassis",      "Aero",       "Team",         "Sponsor",   "EntrantPTS",   "EnginePTS",    "ChassisPTS",
    "Engine",       "Make",       "Led",          "St",        "OR",           "LD",           "LapsDown",
    "Status",       "Flag",       "LLR",          "MaxL",      "L2G",          "Passes",
};

// One results refresh of the 40-car race with every one of those codes as a column, the first car as the
// team car and four engine makers (no logo files: "Engine" and "Make" show their texts); µs per pass.
void BM_UpdateScoreboardCoreCodes(benchmark::State &state)
{
    buildRace();
    static const QStringList engines{"Alpha", "Bravo", "Corsa", "Delta"};
    for (int i = 0; i < LiveCompetitors.size(); ++i) {
        LiveCompetitors[i].Engine = engines[i % engines.size()];
        LiveCompetitors[i].CarDescription = LiveCompetitors[i].Engine + QStringLiteral(" Chassis");
    }
    BuildRunningOrder();
    TeamCarIndex = 0;
    GridModel grid;
    grid.setTitles(CoreCodes);
    ResultsGrid results(grid);
    for (auto _ : state)
        results.UpdateScoreboard();
    state.counters["columns"] = grid.columnCount();
    state.counters["rows"] = grid.rowCount();
}
BENCHMARK(BM_UpdateScoreboardCoreCodes)->Unit(benchmark::kMicrosecond);

} // namespace
