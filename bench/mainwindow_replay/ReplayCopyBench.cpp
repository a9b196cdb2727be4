#include "mainwindow/replay/ReplayCopy.h"
#include "session/CompetitorInfo.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int CarCount = 40;
constexpr int LapCount = 200;
constexpr int TimeLineCount = 12;

// A race after 200 laps of 40 cars, every lap with a crossing of each of the 12 timelines.
void buildRace()
{
    ResetModelGlobals();
    LiveSessionInfo.TicksPerMs = 1;
    LiveSessionInfo.Decimals = 3;
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    LiveSessionInfo.SessionStatus = QStringLiteral("In Progress");
    LiveSessionInfo.TotalLaps = 250;
    Track.TimeLines.setLength(TimeLineCount);
    for (int t = 0; t < TimeLineCount; ++t) {
        Track.TimeLines[t].Name = QStringLiteral("T%1").arg(t);
        Track.TimeLines[t].TrackLine = Track.TimeLines[t].Name;
    }
    for (int i = 0; i < CarCount; ++i) {
        TCompetitorInfo car = NewCompetitorInfo(QString::number(i + 1), -1, -1, 0);
        car.Status = QStringLiteral("Active");
        const int position = (i * 17) % CarCount;
        car.Laps = LapCount;
        car.LapTime = 90000 + position * 37;
        car.ElapsedTime = int64_t(car.Laps) * car.LapTime;
        car.StartPosition = position + 1;
        car.LapList.setLength(car.Laps + 2);
        for (int k = 1; k <= car.Laps + 1; ++k) {
            TLapTimes &lap = car.LapList[k];
            lap.Rank = position + 1;
            lap.LapTime = car.LapTime;
            lap.ElapsedTime = int64_t(k) * car.LapTime;
            lap.TrackStatus = QStringLiteral("G");
            lap.LapStatus = QStringLiteral("T");
            lap.Crossings.setLength(TimeLineCount);
            for (int t = 0; t < TimeLineCount; ++t) {
                TCrossingInfo &crossing = lap.Crossings[t];
                crossing.TimeLine = Track.TimeLines[t].Name;
                crossing.ElapsedTime = int64_t(k - 1) * car.LapTime + (t + 1) * car.LapTime / TimeLineCount;
                crossing.CrossingStatus = QStringLiteral("T");
            }
        }
        LiveCompetitors.append(car);
    }
    LiveSessionInfo.ElapsedSeconds = LapCount * 91.5;
    SelectDisplayView();
}

// The replay remote rebuilds the copy every 100 ms while it steps: the time of one build, half-way.
void BuildCopy(benchmark::State &state)
{
    buildRace();
    const qint64 halfWay = qint64(LapCount / 2) * 90000 + 45000;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildReplayCopy(halfWay));
    LeaveReplayCopy();
    ResetModelGlobals();
}
BENCHMARK(BuildCopy)->Unit(benchmark::kMillisecond);

} // namespace
