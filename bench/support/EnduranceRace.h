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
    virtual ~EnduranceRace() = default;

    // True when the race is there; otherwise the benchmark is skipped with the reason.
    bool ready(benchmark::State &state) const
    {
        if (!loaded)
            state.SkipWithError(qPrintable(error));
        return loaded;
    }

    // The race as it stood at the hour the benchmark's first argument, "hour", names (1 or 24), loaded into
    // the live model when another hour is there, and what the fixture derives from it made for the race
    // loaded; false (the benchmark skipped) when it could not be.
    bool atHour(benchmark::State &state)
    {
        const int hour = int(state.range(HourArgument));
        if (LoadedEnduranceHour() != hour) {
            loaded = LoadEnduranceSession(database, &error, hour);
            derived = false;
        }
        if (loaded && !derived) {
            hourLoaded();
            derived = true;
        }
        return ready(state);
    }
    // What the fixture derives from the race in the live model, made again by atHour() for each race loaded.
    virtual void hourLoaded() {}

    // Registers a benchmark at hour 1 and hour 24 of the race (its only argument, named "hour"); the main
    // prints the two figures side by side with their ratio. A benchmark of more arguments names the hour
    // first.
    static void Hours(benchmark::internal::Benchmark *benchmark)
    {
        benchmark->ArgName("hour")->Arg(1)->Arg(24);
    }
    static constexpr int HourArgument = 0;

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
    bool derived = false; // hourLoaded() ran for the race loaded
};
