#include "session/DisplayView.h"
#include "support/EnduranceRace.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/LapTimesMatrix.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// The lap times grid of the 24-hour, 60-car race, "Show Averages" on: the refresh after a display pass in
// which every car completed a lap, in lap order and sorted by lap time, against building the whole grid.
// The refresh works on the new laps only, so it stays flat as the race grows.
namespace {

struct Race : EnduranceRace
{
    Race() { SelectDisplayView(); }

    // A display pass's worth of new laps: every car completes one more lap, a little slower or faster than
    // its last.
    void completeLaps()
    {
        for (TCompetitorInfo &car : LiveCompetitors) {
            if (car.LapList.size() < 2)
                continue;
            TLapTimes lap = car.LapList[car.LapList.size() - 1];
            lap.Lap += 1;
            lap.LapTime += (lap.Lap % 7 - 3) * 100;
            lap.ElapsedTime += lap.LapTime;
            car.LapList.append(lap);
            car.Laps = lap.Lap;
        }
    }
};

Race &race()
{
    static Race shared;
    return shared;
}

LapTimesLayout layout(bool sorted)
{
    LapTimesOptions options;
    options.sortByLapTimes = sorted;
    return CurrentLapTimesLayout(options);
}

// Builds the whole grid from nothing; the milliseconds it took.
double fullBuild(bool sorted, LapTimesMatrix &matrix, GridModel &grid)
{
    QElapsedTimer timer;
    timer.start();
    matrix.rebuild();
    matrix.update(DisplayCompetitors, DisplayOrder, layout(sorted),
                  LapTimesMatrix::CurrentAverageBase(0, 1.0));
    matrix.writeInto(grid);
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_LapTimesFullBuild(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    const bool sorted = state.range(0) != 0;
    for (auto _ : state) {
        LapTimesMatrix matrix;
        GridModel grid;
        fullBuild(sorted, matrix, grid);
        state.counters["lap rows"] = matrix.lapRowCount();
    }
}

// Each pass adds a lap to every car; the counter "x full build" is the refresh's share of a whole build.
void BM_LapTimesLiveRefresh(benchmark::State &state)
{
    if (!race().ready(state))
        return;
    const bool sorted = state.range(0) != 0;
    LapTimesMatrix matrix;
    GridModel grid;
    const double baselineMs = fullBuild(sorted, matrix, grid);
    QElapsedTimer timer;
    qint64 refreshNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        race().completeLaps();
        state.ResumeTiming();
        timer.start();
        matrix.update(DisplayCompetitors, DisplayOrder, layout(sorted),
                      LapTimesMatrix::CurrentAverageBase(0, 1.0));
        matrix.writeInto(grid);
        refreshNs += timer.nsecsElapsed();
    }
    state.counters["columns"] = matrix.carNumbers().size();
    state.counters["x full build"] = double(refreshNs) / 1e6 / double(state.iterations()) / baselineMs;
}

} // namespace

BENCHMARK(BM_LapTimesFullBuild)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LapTimesLiveRefresh)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMicrosecond);
