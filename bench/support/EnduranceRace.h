#pragma once

#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "support/EnduranceSession.h"
#include "support/SessionSettingsIn.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The kept race put into the live model for a benchmark, with a session database of its own in a
// temporary folder (benchmarks may write to it). Benchmarks that share one load derive their fixture from
// it; a benchmark of its own makes one on the stack.
struct EnduranceRace
{
    EnduranceRace() { loaded = LoadEnduranceSession(database, &error); }

    // True when the race is there; otherwise the benchmark is skipped with the reason.
    bool ready(benchmark::State &state) const
    {
        if (!loaded)
            state.SkipWithError(qPrintable(error));
        return loaded;
    }

    // A display pass's worth of new laps: every car with two laps or more completes one more, a copy of its
    // last one.
    static void repeatLastLaps()
    {
        for (TCompetitorInfo &car : LiveCompetitors) {
            if (car.LapList.size() < 2)
                continue;
            TLapTimes lap = car.LapList[car.LapList.size() - 1];
            lap.Lap += 1;
            lap.ElapsedTime += lap.LapTime;
            lap.TOD += lap.LapTime;
            car.LapList.append(lap);
        }
    }

    QTemporaryDir folder;
    SessionDatabase database{SessionSettingsIn(folder.path())};
    QString error;
    bool loaded = false;
};
