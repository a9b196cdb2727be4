#pragma once

#include "storage/DbReadAside.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

// One window's first read of a log made on a thread of its own: the read, and what the window does on its
// own thread when the read succeeded (takes it over and computes its table).
struct FirstReadAside
{
    DbReadAside::Read read;
    std::function<void()> takeOver;
};

// Times `first()`'s read run to its end once per iteration. The time is what the display's thread spends
// (starting the read, ending it and taking it over); "read ms" is the whole read's. A read that fails
// skips the benchmark with its reason.
inline void TimeFirstReadAside(benchmark::State &state, const DbFiles &files,
                               const std::function<FirstReadAside()> &first)
{
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double readSeconds = 0;
    for (auto _ : state) {
        FirstReadAside run = first();
        DbReadAside aside;
        bool finished = false;
        QObject::connect(&aside, &DbReadAside::finished, [&] { finished = true; });
        const auto started = Clock::now();
        aside.start(files, std::move(run.read));
        double mainSeconds = since(started);
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        readSeconds += since(started);
        const auto taking = Clock::now();
        QString error;
        if (!aside.take(&error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        run.takeOver();
        mainSeconds += since(taking);
        state.SetIterationTime(mainSeconds);
    }
    state.counters["read ms"] = readSeconds * 1e3 / double(state.iterations());
}
