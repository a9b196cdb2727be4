#include "support/RaceModel.h"

#include "mainwindow/results/ResultsGrid.h"
#include "ui/grid/GridModel.h"
#include "session/RunningOrder.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int SectionCount = 8; // six timed sections and two speed traps

// The 40-car, 200-lap race with section times on every lap, each car's sorted laps, best sections and fast
// lap, and the session's best per section.
void buildRaceWithSections()
{
    buildRace();
    for (int s = 0; s < SectionCount; ++s) {
        TSectionData section;
        section.Name = QStringLiteral("S%1").arg(s + 1);
        section.Type = s % 4 == 3 ? QStringLiteral("T") : QStringLiteral("S");
        section.Length = s % 4 == 3 ? 0.1 : 0.4;
        Track.SectionList.append(section);
    }
    TheoreticalBestLap.Sections.setLength(SectionCount);
    for (TCompetitorInfo &car : LiveCompetitors) {
        car.BestSections.Sections.setLength(SectionCount);
        for (int k = 1; k <= car.Laps; ++k) {
            TLapTimes &lap = car.LapList[k];
            lap.Lap = k;
            lap.LapTime = car.LapTime + (k * 7919) % 1000;
            lap.Sections.setLength(SectionCount);
            for (int s = 0; s < SectionCount; ++s) {
                TSectionTimes &time = lap.Sections[s];
                time.SectionTime = (s % 4 == 3 ? 2000 : 11000) + (k * 31 + s * 17) % 400;
                time.TrackStatus = QStringLiteral("G");
                TSectionTimes &best = car.BestSections.Sections[s];
                if (best.SectionTime == 0 || time.SectionTime < best.SectionTime)
                    best = time;
                TSectionTimes &sessionBest = TheoreticalBestLap.Sections[s];
                if (sessionBest.SectionTime == 0 || time.SectionTime < sessionBest.SectionTime)
                    sessionBest = time;
            }
        }
        car.LapList[0].LapTime = 0;
        car.TimeOrder.rebuild(car.LapList);
        const TLapTimes &fastest = car.LapList[car.TimeOrder[0].Index];
        car.FastLap = fastest.Lap;
        car.FastTime = fastest.LapTime;
        car.FastLapTimes = fastest;
    }
    SelectDisplayView();
}

// One column per lap-walking family and section kind: a lap's time, the average of the fastest laps by
// count and by share, the n-th fastest lap, pace and top speed, and for every section the best-lap, best and
// best-lap-to-leader columns.
QStringList lapWalkingColumns()
{
    QStringList titles{"P", "Nr", "LAP_100", "TOP_10", "TOP_50%", "3rdFTime", "Pace", "TopSpeed"};
    for (int s = 1; s <= SectionCount; ++s) {
        for (const char *prefix : {"BL_S", "BS_S", "BLD_S"})
            titles << QString::fromLatin1(prefix) + QString::number(s);
    }
    return titles;
}

double secondsPerPass(ResultsGrid &results)
{
    const auto start = std::chrono::steady_clock::now();
    results.UpdateScoreboard();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A results refresh of the lap-walking columns, and alongside it one of as many plain "Laps" columns, pass
// by pass so both see the same machine load; "ratio" is the lap-walking pass time over the plain one.
void BM_LapWalkingColumns(benchmark::State &state)
{
    buildRaceWithSections();
    BuildRunningOrder();
    const QStringList titles = lapWalkingColumns();
    GridModel walking;
    walking.setTitles(titles);
    ResultsGrid walkingResults(walking);
    GridModel plain;
    plain.setTitles(QStringList{"P", "Nr"} + QStringList(titles.size() - 2, QStringLiteral("Laps")));
    ResultsGrid plainResults(plain);

    double walkingSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        walkingSeconds += secondsPerPass(walkingResults);
        state.PauseTiming();
        plainSeconds += secondsPerPass(plainResults);
        state.ResumeTiming();
    }
    state.counters["columns"] = double(titles.size());
    state.counters["us_per_pass"] = walkingSeconds / double(state.iterations()) * 1e6;
    state.counters["ratio"] = walkingSeconds / plainSeconds;
}
BENCHMARK(BM_LapWalkingColumns)->Unit(benchmark::kMicrosecond);

} // namespace
