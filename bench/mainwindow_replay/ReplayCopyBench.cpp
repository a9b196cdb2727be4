#include "mainwindow/replay/ReplayCopy.h"
#include "support/RaceModel.h"

#include <benchmark/benchmark.h>

namespace {

// The race of the display benchmarks, every lap with a crossing of each timeline.
void buildRaceWithCrossings()
{
    buildRace();
    for (TCompetitorInfo &car : LiveCompetitors) {
        for (qsizetype k = 1; k < car.LapList.size(); ++k) {
            DynArray<TCrossingInfo> &crossings = car.LapList[k].Crossings;
            crossings.setLength(TimeLineCount);
            for (int t = 0; t < TimeLineCount; ++t) {
                crossings[t].TimeLine = Track.TimeLines[t].Name;
                crossings[t].ElapsedTime = (k - 1) * car.LapTime + (t + 1) * car.LapTime / TimeLineCount;
                crossings[t].CrossingStatus = QStringLiteral("T");
            }
        }
    }
    LiveSessionInfo.ElapsedSeconds = LapCount * 91.5;
}

// The replay remote rebuilds the copy every 100 ms while it steps: the time of one build, half-way.
void BuildCopy(benchmark::State &state)
{
    buildRaceWithCrossings();
    const qint64 halfWay = qint64(LapCount / 2) * 90000 + 45000;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildReplayCopy(halfWay));
    LeaveReplayCopy();
    ResetModelGlobals();
}
BENCHMARK(BuildCopy)->Unit(benchmark::kMillisecond);

} // namespace
