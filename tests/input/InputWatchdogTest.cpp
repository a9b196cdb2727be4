/*
 * Checks the watchdog's decisions as plain function calls, without a socket, thread or clock.
 * watchdogTick takes an idle count and returns the next one with an action; firstAction feeds that
 * count back in until something acts. The last test covers which endpoint is adopted from a
 * socket's address and port.
 */
#include "input/InputWatchdog.h"

#include <gtest/gtest.h>

namespace {

using Phase = FeedSocketPhase;
using Action = WatchdogAction;

// Runs `ticks` cycles from a fresh line (idle count 0) and gives the first tick that acts, with its action.
std::pair<int, Action> firstAction(Phase phase, bool bridge, int timeout = 10, int ticks = 40)
{
    int idle = 0;
    for (int tick = 1; tick <= ticks; ++tick) {
        const WatchdogStep step = watchdogTick(idle, timeout, phase, bridge);
        idle = step.idleCount;
        if (step.action != Action::Nothing)
            return {tick, step.action};
    }
    // Ticks start at 1, so 0 marks a run in which nothing acted.
    return {0, Action::Nothing};
}

TEST(InputWatchdog, ActsOnTheTickTheConnectionStateCallsFor)
{
    struct Case
    {
        const char *name;
        Phase phase;
        bool bridge;
        int timeout;
        int tick;
        Action action;
    };
    // The idle count has to pass its limit, not just reach it: with timeout 10, ten ticks do
    // nothing and the 11th closes a silent connection. Rows with tick 0 hold only if all 40 ticks
    // pass without an action.
    const Case cases[] = {
        {"silent connection closes on the 11th tick", Phase::Connected, false, 10, 11, Action::CloseSilent},
        {"shorter timeout", Phase::Connected, false, 3, 4, Action::CloseSilent},
        {"hung attempt reset after more than 20 ticks", Phase::Connecting, false, 10, 21, Action::ResetHung},
        {"refused server reconnects every tick", Phase::Closed, false, 10, 1, Action::Reconnect},
        {"no socket yet", Phase::None, false, 10, 1, Action::Reconnect},
        {"bridge closes a connected socket at once", Phase::Connected, true, 10, 1, Action::CloseForBridge},
        {"bridge never reconnects", Phase::Closed, true, 10, 0, Action::Nothing},
        {"bridge leaves an attempt alone", Phase::Connecting, true, 10, 0, Action::Nothing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstAction(c.phase, c.bridge, c.timeout), std::make_pair(c.tick, c.action)) << c.name;
}

TEST(InputWatchdog, AReconnectionStartsTheIdleCountAgain)
{
    // 25 is already past the limit of an attempt at timeout 10, so a count kept across the
    // reconnection would reset the new attempt at once.
    EXPECT_EQ(watchdogTick(25, 10, Phase::Closed, false).idleCount, 0);
    EXPECT_EQ(watchdogTick(25, 10, Phase::Connecting, false).idleCount, 26);
    // Every tick of a refused server reconnects, so the hung-attempt rule never meets it.
    EXPECT_EQ(watchdogTick(0, 10, Phase::Closed, false).action, Action::Reconnect);
}

TEST(InputWatchdog, AdoptsAnUnsavedEndpointButDropsTheSecondary)
{
    const FeedEndpoint primary{"10.0.0.1", "50005"};
    const FeedEndpoint secondary{"10.0.0.2", "50006"};
    struct Case
    {
        FeedEndpoint socket;
        FeedEndpoint adopted;
    };
    // Address and port are judged separately: in the last row the secondary's address gives way to
    // the primary's, while the unknown port 7000 is kept.
    const Case cases[] = {
        {{"10.0.0.1", "50005"}, {"10.0.0.1", "50005"}},
        {{"10.0.0.9", "50005"}, {"10.0.0.9", "50005"}},
        {{"10.0.0.2", "50006"}, {"10.0.0.1", "50005"}},
        {{"10.0.0.2", "7000"}, {"10.0.0.1", "7000"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(adoptSocketEndpoint(primary, secondary, c.socket), c.adopted)
            << c.socket.address.toStdString();
}

} // namespace
