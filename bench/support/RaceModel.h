#pragma once

#include "session/CompetitorInfo.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"

// The live model of a race for the display benchmarks.
inline constexpr int CarCount = 40;
inline constexpr int LapCount = 200;
inline constexpr int TimeLineCount = 12;

// A race after 200 laps: the list in car-number order, the race order different from it, cars spread round
// the lap and a few in the pit lane, every lap with its position.
inline void buildRace()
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
        car.FirstName = QStringLiteral("First");
        car.LastName = QStringLiteral("Driver %1").arg(i);
        car.Status = i % 13 == 5 ? QStringLiteral("IN PIT") : QStringLiteral("Active");
        car.TrackStatus = QStringLiteral("G");
        const int racePosition = (i * 17) % CarCount; // 0 = leader
        car.Laps = LapCount - racePosition / 15;
        car.LapTime = 90000 + racePosition * 37;
        car.ElapsedTime = int64_t(car.Laps) * car.LapTime;
        car.FastTime = car.LapTime - 500;
        car.Rank = racePosition + 1;
        car.StartPosition = CarCount - racePosition;
        car.CrossingLap = car.Laps + 1;
        car.LastLineTime = car.ElapsedTime + (i % TimeLineCount) * 7000;
        car.Telemetry.LastTimeLineIndex = (i * 5) % TimeLineCount;
        car.Telemetry.TrackTimeLineIndex = car.Telemetry.LastTimeLineIndex;
        car.Telemetry.LastLine = Track.TimeLines[car.Telemetry.LastTimeLineIndex].Name;
        car.Telemetry.LastCrossingTime = int32_t(car.LastLineTime);
        car.LapList.setLength(car.Laps + 1);
        for (int k = 1; k <= car.Laps; ++k) {
            TLapTimes &lap = car.LapList[k];
            lap.Rank = racePosition + 1;
            lap.LapTime = car.LapTime;
            lap.ElapsedTime = int64_t(k) * car.LapTime;
            lap.TrackStatus = QStringLiteral("G");
            lap.LapStatus = QStringLiteral("T");
        }
        LiveCompetitors.append(car);
    }
    SelectDisplayView();
}
