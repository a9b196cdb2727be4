/*
 * Tests what one watchdog tick decides from a snapshot of both bridges. A test starts from the
 * quiet state of running(), changes the few fields its case needs, calls BridgeWatchdog::tick and
 * compares the returned step with its toggles, resets, server connects, commands and captions.
 * Time moves only when a test sets now or an earlier timestamp, so limits can be tried to the
 * millisecond without waiting. What one tick must know from the last one, such as the reconnect
 * counters, the test copies from the step into the state itself.
 */
#include "bridge/BridgeWatchdog.h"

#include "bridge/BridgeCommands.h"

#include <gtest/gtest.h>

namespace {

// The fixed present of these tests in milliseconds; an age is written as T0 minus that age.
constexpr qint64 T0 = 1'700'000'000'000;

// Both bridges switched on with their servers, sockets connected, servers up, threads running, all quiet
// for a moment: the tick in the middle of a normal session.
WatchdogState running()
{
    WatchdogState s;
    s.now = T0;
    s.StartupComplete = true;
    s.sessionDatabase = true;
    s.liveRun = true;
    // Ages here are 1000 ms, below the shortest limit tested (5000 ms), so the state by itself
    // makes no reset, reconnect or command due.
    s.LastDataSetsRequest = T0 - 1000;
    for (WatchdogBridge *b : {&s.timing, &s.telemetry}) {
        b->switchOn = b->serverOn = b->socketConnected = b->serverConnected = true;
        b->lastMessage = T0 - 1000;
        b->lastReconnectAttempt = T0 - 1000;
        b->threadRunning = b->threadLoop = true;
    }
    return s;
}

} // namespace

TEST(BridgeWatchdog, TheStartUpConnectWaitsForTheMainWindowAndRunsOnlyTheSwitchesOn)
{
    WatchdogState s = running();
    // The pending connect is held back as long as StartupComplete is false: neither startupDone
    // nor a toggle is set.
    s.OdranConnectionsPending = true;
    s.StartupComplete = false;
    BridgeWatchdogStep step = BridgeWatchdog::tick(s);
    EXPECT_FALSE(step.startupDone);
    EXPECT_FALSE(step.toggleTiming);

    s.StartupComplete = true;
    // With telemetry switched off the start-up connect still counts as done, but toggles timing
    // alone.
    s.telemetry.switchOn = false;
    step = BridgeWatchdog::tick(s);
    EXPECT_TRUE(step.startupDone);
    EXPECT_TRUE(step.toggleTiming);
    EXPECT_FALSE(step.toggleTelemetry);
    EXPECT_TRUE(step.commands.isEmpty());
}

TEST(BridgeWatchdog, AClosedSwitchedOnSocketIsReconnectedOnTheSixthTick)
{
    WatchdogState s = running();
    s.timing.socketConnected = false;
    s.telemetry.socketConnected = false;
    // The loop feeds the counters back: tick 1 returns 1, which goes in for tick 2, and so on
    // until tick 6 toggles both bridges. clearActive is set from the first closed tick, not just
    // on the sixth.
    for (int tick = 1; tick <= 6; ++tick) {
        const BridgeWatchdogStep step = BridgeWatchdog::tick(s);
        EXPECT_EQ(step.toggleTiming, tick == 6) << tick;
        EXPECT_EQ(step.toggleTelemetry, tick == 6) << tick;
        EXPECT_TRUE(step.clearActive);
        EXPECT_EQ(step.timingCounter, tick);
        s.timing.reconnectCounter = step.timingCounter;
        s.telemetry.reconnectCounter = step.telemetryCounter;
    }
    // The switch operation sets the counter back to 0, and the count starts again.
    s.timing.reconnectCounter = 0;
    EXPECT_EQ(BridgeWatchdog::tick(s).timingCounter, 1);
}

TEST(BridgeWatchdog, ASilentLiveBridgeIsResetAfter30Seconds)
{
    // The limit is exclusive: 30000 ms of silence is still accepted, 30001 ms is not. The last two
    // rows are silent for 45000 ms and still not reset, one for want of a live run, the other
    // because its servers are not connected.
    struct Case
    {
        qint64 silentMs;
        bool liveRun;
        bool serverUp;
        bool reset;
    } cases[] = {{30000, true, true, false},
                 {30001, true, true, true},
                 {45000, false, true, false},
                 {45000, true, false, false}};
    for (const Case &c : cases) {
        WatchdogState s = running();
        s.liveRun = c.liveRun;
        s.timing.serverConnected = s.telemetry.serverConnected = c.serverUp;
        s.timing.lastMessage = s.telemetry.lastMessage = T0 - c.silentMs;
        const BridgeWatchdogStep step = BridgeWatchdog::tick(s);
        EXPECT_EQ(step.resetTiming, c.reset) << c.silentMs;
        EXPECT_EQ(step.resetTelemetry, c.reset) << c.silentMs;
        EXPECT_EQ(step.announcements.size(), c.reset ? 2 : 0);
        if (c.reset) {
            // Only the start is compared, as the text goes on after the @. Timing is announced
            // before telemetry.
            EXPECT_TRUE(step.announcements[0].startsWith(
                u"Odran Bridge (T&S): no messages for 30 seconds, resetting connection @ "));
            EXPECT_TRUE(step.announcements[1].startsWith(
                u"Odran Bridge (Telemetry): no messages for 30 seconds, resetting connection @ "));
            // The caption shows the silence in whole seconds: 30001 ms gives 30.
            EXPECT_EQ(step.resetCaption, QStringLiteral("Reset (30)"));
            EXPECT_EQ(step.resetStatus, QStringLiteral("Resetting Odran Bridge, 30 second timeout expired."));
        }
    }
}

TEST(BridgeWatchdog, AServerDownIsConnectedEvery5SecondsAndAServerUpAskedItsConfigurationEvery10)
{
    WatchdogState s = running();
    s.timing.serverConnected = s.telemetry.serverConnected = false;
    // An attempt exactly 5000 ms old is too recent. Moving now on by 1 ms makes it 5001 ms, and
    // both servers become due.
    s.timing.lastReconnectAttempt = s.telemetry.lastReconnectAttempt = T0 - 5000;
    BridgeWatchdogStep step = BridgeWatchdog::tick(s);
    EXPECT_FALSE(step.connectTimingServer);
    // The caption follows the server being down, not an attempt: this tick starts none.
    EXPECT_EQ(step.resetCaption, QStringLiteral("Connecting..."));
    s.now = T0 + 1;
    step = BridgeWatchdog::tick(s);
    EXPECT_TRUE(step.connectTimingServer);
    EXPECT_TRUE(step.connectTelemetryServer);
    EXPECT_EQ(step.lastReconnectAttempt, s.now);
    EXPECT_TRUE(step.commands.isEmpty());

    s = running();
    // With the servers up the same timestamp paces the configuration request: at 10001 ms each
    // bridge is asked once, at 10000 ms neither is.
    s.timing.lastReconnectAttempt = s.telemetry.lastReconnectAttempt = T0 - 10001;
    step = BridgeWatchdog::tick(s);
    EXPECT_EQ(step.commands, (QList<OdranCommand>{{BridgeCommands::configuration(), BridgeId::Timing},
                                                  {BridgeCommands::configuration(), BridgeId::Telemetry}}));
    EXPECT_EQ(step.resetCaption, QStringLiteral("Reset (1)"));
    s.timing.lastReconnectAttempt = s.telemetry.lastReconnectAttempt = T0 - 10000;
    EXPECT_TRUE(BridgeWatchdog::tick(s).commands.isEmpty());
}

TEST(BridgeWatchdog, DataSetsAreAskedAtMostEvery30SecondsOnlyOfServersThatAreUp)
{
    WatchdogState s = running();
    s.telemetry.serverConnected = false;
    // An attempt at T0 keeps telemetry's reconnect from being due as well, so the data set request
    // is tested alone.
    s.telemetry.lastReconnectAttempt = T0;
    s.LastDataSetsRequest = T0 - 30001;
    BridgeWatchdogStep step = BridgeWatchdog::tick(s);
    EXPECT_EQ(step.commands, (QList<OdranCommand>{{BridgeCommands::dataSets(), BridgeId::Timing}}));
    EXPECT_EQ(step.LastDataSetsRequest, T0);
    s.LastDataSetsRequest = T0 - 30000;
    EXPECT_TRUE(BridgeWatchdog::tick(s).commands.isEmpty());
    // Now both servers are down, and even a last request at 0, far more than 30 seconds ago, asks
    // for nothing.
    s.timing.serverConnected = false;
    s.timing.lastReconnectAttempt = T0;
    s.LastDataSetsRequest = 0;
    EXPECT_TRUE(BridgeWatchdog::tick(s).commands.isEmpty());
}

TEST(BridgeWatchdog, StoppedThreadsAreRestartedAndTheCaptionTellsTheirState)
{
    WatchdogState s = running();
    s.runName = QStringLiteral("Race");
    s.activeRunId = 42;
    EXPECT_EQ(BridgeWatchdog::tick(s).caption,
              QStringLiteral("Odran Module - Thread active. Loop Enabled. Active Race RunId:42"));
    // One stopped thread is enough: telemetry's still runs, yet the threads are to be reset and
    // the caption says not active. overrideRun changes the caption's word from Active to Viewing.
    s.timing.threadRunning = false;
    s.overrideRun = true;
    BridgeWatchdogStep step = BridgeWatchdog::tick(s);
    EXPECT_TRUE(step.resetMessageThreads);
    EXPECT_EQ(step.caption,
              QStringLiteral("Odran Module - Thread not active. Loop Enabled. Viewing Race RunId:42"));

    // Timing's thread is still stopped, but with its switch off that no longer calls for a reset.
    // With a buffer waiting the step asks for startThread1 instead, and the caption loses its
    // seconds although telemetry stays on.
    s.timing.switchOn = false;
    s.timing.bufferWaiting = true;
    step = BridgeWatchdog::tick(s);
    EXPECT_FALSE(step.resetMessageThreads);
    EXPECT_TRUE(step.startThread1);
    EXPECT_EQ(step.statusInterval, BridgeWatchdog::OffInterval);
    EXPECT_EQ(step.resetCaption, QStringLiteral("Reset"));
    EXPECT_EQ(BridgeWatchdog::threadStatusText(true, false),
              QStringLiteral("Odran Module - Thread active. Loop Disabled."));
}

TEST(BridgeWatchdog, TheRefreshIntervalIsItsWholeSecondsOr30)
{
    // Text that is not a whole number, such as "abc", "1.5" or nothing, falls back to 30. Zero and
    // negative numbers pass through unchanged, so a caller can get 0 or -4.
    const std::pair<const char *, int> cases[] = {{"30", 30},  {" 12 ", 12}, {"abc", 30}, {"", 30},
                                                  {"1.5", 30}, {"0", 0},     {"-4", -4}};
    for (const auto &[text, seconds] : cases)
        EXPECT_EQ(BridgeWatchdog::refreshIntervalSeconds(QString::fromLatin1(text)), seconds) << text;
}
