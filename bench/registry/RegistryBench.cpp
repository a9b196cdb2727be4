#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int CarCount = 60;
constexpr int LapCount = 200;

// A race field straight into the live list (the settings files play no part in a lookup).
void buildField()
{
    ResetModelGlobals();
    LiveSessionInfo.TicksPerMs = 1;
    LiveSessionInfo.SessionLengthSeconds = 6 * 3600;
    LiveSessionInfo.LapsToGo = 300;
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    ResultsOrder.setLength(CarCount + 1);
    for (int i = 0; i < CarCount; ++i) {
        TCompetitorInfo car = NewCompetitorInfo(QString::number(i + 1), 1000 + i, -1, 0);
        car.Laps = LapCount;
        car.LapTime = 100000 + i * 10;
        car.ElapsedTime = int64_t(LapCount) * car.LapTime;
        car.GreenAverageLapTime = int32_t(car.LapTime);
        car.TrackStatus = QStringLiteral("G");
        car.Rank = i + 1;
        car.LapList.setLength(LapCount + 1);
        for (TLapTimes &lap : car.LapList) {
            lap.LapTime = car.LapTime;
            lap.TrackStatus = QStringLiteral("G");
            lap.LapStatus = QStringLiteral("T");
        }
        LiveCompetitors.append(car);
        ResultsOrder[i + 1].Index = i;
    }
}

// The feed's lookup of every message: a car in the middle of the field, with its transponder.
void FindCompetitorInField(benchmark::State &state)
{
    buildField();
    const QString number = QString::number(CarCount / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindCompetitor(number, -1, false, 1000 + CarCount / 2 - 1));
    ResetModelGlobals();
}
BENCHMARK(FindCompetitorInField);

// The leader's lap: its average, the projected finish and every other car's laps to go.
void RefreshDisplayStateForTheLeader(benchmark::State &state)
{
    buildField();
    for (auto _ : state)
        RefreshDisplayState(LiveCompetitors[0]);
    ResetModelGlobals();
}
BENCHMARK(RefreshDisplayStateForTheLeader);

} // namespace
