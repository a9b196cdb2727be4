#pragma once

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

    QTemporaryDir folder;
    SessionDatabase database{SessionSettingsIn(folder.path())};
    QString error;
    bool loaded = false;
};
