#pragma once

#include "storage/DbReadAside.h"

#include <QCoreApplication>
#include <chrono>
#include <functional>

// A read on a thread of its own run to its end, as a window's first read of a log, and `takeOver` run on
// this thread when it succeeded: how long the display's thread spent on it (starting the read, ending it and
// taking over what it read), how long the whole read took, and how it ended.
struct ReadAsideRun
{
    double mainSeconds = 0;
    double readSeconds = 0;
    bool ok = false;
    QString error;
};

inline ReadAsideRun RunReadAside(const DbFiles &files, DbReadAside::Read read,
                                 const std::function<void()> &takeOver)
{
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    DbReadAside aside;
    bool finished = false;
    QObject::connect(&aside, &DbReadAside::finished, [&] { finished = true; });
    ReadAsideRun run;
    const auto started = Clock::now();
    aside.start(files, std::move(read));
    run.mainSeconds = since(started);
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    run.readSeconds = since(started);
    const auto taking = Clock::now();
    run.ok = aside.take(&run.error);
    if (run.ok)
        takeOver();
    run.mainSeconds += since(taking);
    return run;
}
