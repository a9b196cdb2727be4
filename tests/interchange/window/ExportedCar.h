#pragma once

#include "session/ModelGlobals.h"

// Car 21, the car the live export follows, alone in a fresh model timed in tenths of a millisecond: its lap
// 0, no lap completed yet.
inline void StartExportedCar()
{
    ResetModelGlobals();
    LiveSessionInfo.TicksPerMs = 10;
    LiveSessionInfo.Decimals = 3;
    TCompetitorInfo car;
    car.Number = QStringLiteral("21");
    car.LapList.append(TLapTimes{});
    LiveCompetitors.append(car);
}

// Car 21 completes `lap` in first place in `lapTime` ticks, its elapsed time `lap` times 83.456 s.
inline void CompleteExportedLap(int lap, qint64 lapTime = 834560)
{
    TCompetitorInfo &car = LiveCompetitors[0];
    TLapTimes record;
    record.Lap = lap;
    record.Rank = 1;
    record.LapTime = lapTime;
    record.ElapsedTime = lap * 834560;
    car.LapList.append(record);
    car.Laps = lap;
}
