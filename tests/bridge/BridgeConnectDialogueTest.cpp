/*
 * Connects a client to fake helpers on this machine and compares the lines each helper receives:
 * the sleep time, then server settings where the address counts as local, then the request series.
 * The traffic arrives some time after the connect call, so the tests wait for a known line before
 * they compare. The last two tests cover the throttle, whose level a connect resets and whose
 * changes go out as a new sleep time.
 */
#include "bridge/BridgeConnectDialogue.h"

#include "BridgeTestSupport.h"
#include "bridge/BridgeClient.h"
#include "bridge/BridgeSocketWorker.h"
#include "support/FakeBridgeHelper.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Request = BridgeConnectDialogue::Request;

// A client whose day log lives in a temporary folder, with both switches on and the server settings of
// the window.
class ConnectDialogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.openDayLog(dir.path());
        client.enableConnectDialogue();
        options.timingBridgeOn = true;
        options.telemetryBridgeOn = true;
        options.odranServerAddress = QStringLiteral("timing.example.net");
        options.odranServerPort = QStringLiteral("23232");
        options.odranServerAddress2 = QStringLiteral("telemetry.example.net");
        options.odranServerPort2 = QStringLiteral("23299");
        options.odranUserName = QStringLiteral("crew");
        options.odranPassword = QStringLiteral("s3cret");
    }

    // The options are handed over before the connect, so that the client already has the server
    // settings when the dialogue starts. A test must therefore change `options` before it calls
    // this.
    void connect(BridgeId bridge, FakeBridgeHelper &helper, const QString &address)
    {
        (bridge == BridgeId::Timing ? options.bridgeAddress : options.bridgeAddress2) = address;
        client.setOptions(options);
        client.connectBridge(bridge, address, helper.port());
    }

    // Waits for the whole series at the helper: its last request is the second "$REFRESH RESULTS".
    QList<FakeBridgeHelper::Received> series(FakeBridgeHelper &helper, int count = 1)
    {
        // One series holds two of these requests, so count 2 waits for four. The helper's lines
        // are counted from its start, not from the last call. EXPECT is used because gtest's
        // ASSERT macros do not compile in a function that returns a value.
        EXPECT_TRUE(waitUntil(
            [&] { return helper.receivedLines().count(QStringLiteral("$REFRESH RESULTS")) >= 2 * count; },
            10000));
        return helper.received();
    }

    static QStringList linesOf(const QList<Request> &requests)
    {
        QStringList lines;
        for (const Request &request : requests)
            lines.append(request.line);
        return lines;
    }

    QTemporaryDir dir;
    BridgeClient client;
    BridgeOptions options;
    FakeBridgeHelper timing;
    FakeBridgeHelper telemetry;
};

} // namespace

TEST_F(ConnectDialogue, ALocalTimingHelperGetsItsPaceServerSettingsAndTheSeriesWithItsPauses)
{
    // A user name of blanks counts as none: the expected head has no USER line between PORT and
    // PASSWORD.
    options.odranUserName = QStringLiteral("  ");
    connect(BridgeId::Timing, timing, QStringLiteral("127.0.0.1"));
    const QList<FakeBridgeHelper::Received> received = series(timing);
    QStringList lines;
    for (const FakeBridgeHelper::Received &r : received)
        lines.append(r.line);
    const QStringList head = {QStringLiteral("$SLEEPTIME 2"),
                              QStringLiteral("$ODRANSERVER PORT 23232"),
                              QStringLiteral("$ODRANSERVER PASSWORD s3cret"),
                              QStringLiteral("$ODRANSERVER SERVER timing.example.net"),
                              QStringLiteral("$ODRANSERVER2 PORT 23299"),
                              QStringLiteral("$ODRANSERVER2 SERVER telemetry.example.net")};
    const QList<Request> requests = BridgeConnectDialogue::requestSeries(true);
    ASSERT_EQ(lines, head + linesOf(requests));
    EXPECT_EQ(requests[2].line, QStringLiteral("$ODRANSERVER AUTOSERIES True"));

    // The pauses are kept. Arrival times carry the stalls of the test's own event loop on a busy machine (a
    // stalled read stamps two lines alike), so the spans are checked, each with one stall allowed.
    const auto arrival = [&](qsizetype request) { return received[head.size() + request].ms; };
    qint64 paused = 0;
    for (qsizetype i = 0; i + 1 < requests.size(); ++i) {
        if (requests[i].pauseAfterMs >= 1000) {
            EXPECT_GE(arrival(i + 1) - arrival(i), requests[i].pauseAfterMs - 100)
                << requests[i].line.toStdString();
        }
        paused += requests[i].pauseAfterMs;
    }
    EXPECT_GE(arrival(requests.size() - 1) - arrival(0), paused - 100);
    EXPECT_EQ(paused, 2300);
    EXPECT_TRUE(waitUntil([&] { return client.messageThread(1).isActive(); }, 5000));
    EXPECT_FALSE(client.messageThread(2).isActive());
    EXPECT_EQ(
        linesContaining(dayLogLines(client), QStringLiteral("--- Odran Bridge Client Connect - ")).size(), 1);
}

TEST_F(ConnectDialogue, ARemoteHelperGetsNoServerSettingsButTheSeries)
{
    // "LOCALHOST" in capitals still reaches this machine, as host names ignore case, but it does
    // not count as a local address here. The dialogue thus treats the fake helper as a remote one.
    options.autoSeries = false;
    connect(BridgeId::Timing, timing, QStringLiteral("LOCALHOST"));
    QStringList lines;
    for (const FakeBridgeHelper::Received &r : series(timing))
        lines.append(r.line);
    EXPECT_EQ(lines, QStringList{QStringLiteral("$SLEEPTIME 2")} +
                         linesOf(BridgeConnectDialogue::requestSeries(false)));
    EXPECT_TRUE(lines.contains(QStringLiteral("$ODRANSERVER AUTOSERIES False")));
}

TEST_F(ConnectDialogue, TheTelemetryHelperGetsTheTimingPortAndBothGetTheSeriesAgain)
{
    options.telemThread = true;
    connect(BridgeId::Timing, timing, QStringLiteral("localhost"));
    series(timing);
    connect(BridgeId::Telemetry, telemetry, QStringLiteral("localhost"));
    // Connecting telemetry makes the timing helper receive the series a second time, hence the
    // wait for two.
    series(timing, 2);
    const QStringList lines = [&] {
        QStringList all;
        for (const FakeBridgeHelper::Received &r : series(telemetry))
            all.append(r.line);
        return all;
    }();
    // The port is 23232 from the timing settings, not the 23299 of odranServerPort2, while the
    // server address is the telemetry one.
    EXPECT_EQ(
        lines.mid(0, 5),
        (QStringList{QStringLiteral("$SLEEPTIME 2"), QStringLiteral("$ODRANSERVER PORT 23232"),
                     QStringLiteral("$ODRANSERVER USER crew"), QStringLiteral("$ODRANSERVER PASSWORD s3cret"),
                     QStringLiteral("$ODRANSERVER SERVER telemetry.example.net")}));
    EXPECT_EQ(lines.mid(5), linesOf(BridgeConnectDialogue::requestSeries(true)));
    EXPECT_TRUE(waitUntil([&] { return client.messageThread(2).isActive(); }, 5000));
}

TEST_F(ConnectDialogue, AConnectSetsTheThrottleBackToTheBasePace)
{
    client.throttle().setNormalSleepTime(7);
    client.throttle().BridgeThrottleLevel = 3;
    connect(BridgeId::Timing, timing, QStringLiteral("LOCALHOST"));
    ASSERT_TRUE(timing.waitForLine(QStringLiteral("^\\$SLEEPTIME 7$")));
    EXPECT_EQ(client.throttle().BridgeThrottleLevel, 0);
}

TEST_F(ConnectDialogue, AThrottleChangeGoesStraightToItsConnectedBridgeAndIntoTheDayLog)
{
    connect(BridgeId::Timing, timing, QStringLiteral("LOCALHOST"));
    series(timing);
    const auto adjust = [&](BridgeId bridge, qsizetype backlog) {
        // Runs the adjustment through the worker's event loop and waits for it to return, so the
        // three calls take effect in order. Such a call would deadlock if the worker lived in the
        // test's own thread.
        QMetaObject::invokeMethod(
            &client.socketWorker(), [&] { client.throttle().AdjustBridgeThrottle(bridge, backlog); },
            Qt::BlockingQueuedConnection);
    };
    adjust(BridgeId::Timing, 5000000);
    adjust(BridgeId::Telemetry, 20000000); // not connected: stored and logged, nothing sent
    adjust(BridgeId::Timing, 100);
    // The first "$SLEEPTIME 2" came with the connect and the second comes when the backlog falls
    // to 100, so two of them mean that both timing changes have arrived.
    ASSERT_TRUE(
        waitUntil([&] { return timing.receivedLines().count(QStringLiteral("$SLEEPTIME 2")) == 2; }, 5000));
    const QStringList lines = timing.receivedLines();
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("$SLEEPTIME 5"))),
              (QStringList{QStringLiteral("$SLEEPTIME 5"), QStringLiteral("$SLEEPTIME 2")}));
    EXPECT_EQ(client.throttle().BridgeThrottleLevel2, 3);
    const QStringList logged = linesContaining(dayLogLines(client), QStringLiteral(" throttle: backlog "));
    ASSERT_EQ(logged.size(), 3);
    EXPECT_TRUE(
        logged[1].endsWith(u"*** Odran Bridge 2 throttle: backlog 20000000 chars, $SLEEPTIME 10 (level 3)"));
}
