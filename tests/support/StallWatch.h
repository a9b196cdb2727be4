#pragma once

// The GUI thread's longest stall: the longest time between two ticks of a timer due every 10 ms, or taken
// by one step the test runs on the GUI thread itself.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>

class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
        m_clock.start();
        m_timer.start();
    }
    template <typename Step> void step(Step &&body)
    {
        note();
        body();
        note();
    }
    // The event loop runs for that long.
    void run(std::chrono::milliseconds duration)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < duration.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        note();
    }
    // The event loop runs until `done` holds, at most `limit`; whether it held.
    template <typename Done> bool runUntil(Done done, std::chrono::milliseconds limit)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > limit.count())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            note();
        }
        return true;
    }
    std::chrono::milliseconds longest() const { return std::chrono::milliseconds(m_longest); }

private:
    void note()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
