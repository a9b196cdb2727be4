/*
 * Checks when a TPulTimer calls its OnTimer handler: only while it is enabled and has a period
 * above zero. Ticks are delivered by the event loop, so the tests drive it themselves, either for
 * a fixed time to show that nothing happens or until a wanted number of ticks has come. One test
 * stops the timer with a tick already due, and another lets the handler throw.
 */
#include "platform/TPulTimer.h"

#include "platform/TextLog.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Runs for the whole time whatever happens, which suits checks that no tick comes.
void runEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Ticks arrive late on a busy machine: wait for the count, up to a generous limit.
void runEventsUntilTicks(const int &ticks, int wanted)
{
    waitUntil([&] { return ticks >= wanted; }, 5000);
}

TEST(TPulTimer, TicksOnlyWhileEnabledWithAPeriod)
{
    TPulTimer timer;
    int ticks = 0;
    timer.OnTimer = [&ticks] { ++ticks; };
    EXPECT_EQ(timer.interval(), 1000u);
    EXPECT_FALSE(timer.enabled());

    timer.setInterval(10);
    runEvents(60);
    EXPECT_EQ(ticks, 0);

    timer.setEnabled(true);
    runEventsUntilTicks(ticks, 3);
    EXPECT_GE(ticks, 3);

    // A zero period stops the timer but leaves enabled() true, so setting a period again below
    // starts it without another setEnabled().
    timer.setInterval(0);
    EXPECT_FALSE(timer.isActive());
    EXPECT_TRUE(timer.enabled());
    const int stopped = ticks;
    runEvents(60);
    EXPECT_EQ(ticks, stopped);

    timer.setInterval(10);
    EXPECT_TRUE(timer.isActive());
}

TEST(TPulTimer, ATickAlreadyDueIsDroppedOnceDisabled)
{
    TPulTimer timer;
    int ticks = 0;
    timer.OnTimer = [&ticks] { ++ticks; };
    timer.setInterval(5);
    timer.setEnabled(true);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30) {
    } // the period passes without the event loop: the tick is due
    // The handler must not run once the timer is disabled, even though the 5 ms period ran out
    // during the 30 ms of waiting.
    timer.setEnabled(false);
    runEvents(40);
    EXPECT_EQ(ticks, 0);
}

TEST(TPulTimer, TheSameValueDoesNotRestartThePeriod)
{
    TPulTimer timer;
    int ticks = 0;
    timer.OnTimer = [&ticks] { ++ticks; };
    timer.setInterval(50);
    timer.setEnabled(true);
    // The loop runs for at least 200 ms, enough for several 50 ms periods, and on a slow machine
    // goes on until two ticks have come or 5 seconds have passed.
    QElapsedTimer clock;
    clock.start();
    // Writing the same values again and again would push a restarted timer's tick out for ever.
    while (clock.elapsed() < 200 || (ticks < 2 && clock.elapsed() < 5000)) {
        timer.setInterval(50);
        timer.setEnabled(true);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_GE(ticks, 2);
}

TEST(TPulTimer, AnErrorInTheHandlerIsLoggedAndTheTimerGoesOn)
{
    LogFile().clearRecentLines();
    TPulTimer timer;
    // The object name is what the log line uses to tell which timer failed.
    timer.setObjectName(QStringLiteral("tmrProcessInput"));
    int ticks = 0;
    timer.OnTimer = [&ticks] {
        ++ticks;
        throw std::runtime_error("bad message");
    };
    timer.setInterval(10);
    timer.setEnabled(true);
    // A second tick proves that the exception from the first did not stop the timer or escape into
    // the event loop.
    runEventsUntilTicks(ticks, 2);
    EXPECT_GE(ticks, 2);
    EXPECT_TRUE(
        LogFile().recentLines().contains(QStringLiteral("*** Error in tmrProcessInput: bad message")));
}

} // namespace
