/*
 * Tests the way from received bytes to buffered lines: the socket worker's receive() splits an
 * event into lines, updates statuses and counters in BridgeReception, writes the day log and
 * appends the text to the buffer of its bridge. Most tests call that path directly through
 * Received; two connect a FakeBridgeHelper to exercise the socket itself. Options and status are
 * shared between threads, so some tests depend on when a value is read and wait for a counter or
 * signal before going on.
 */
#include "BridgeTestSupport.h"
#include "bridge/BridgeClient.h"
#include "bridge/BridgeSocketWorker.h"
#include "support/FakeBridgeHelper.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A client with its day log in a temporary folder. Received bytes are handed to the socket worker's data
// path directly (as one event each) unless a test connects a helper.
struct Received
{
    explicit Received(const BridgeClient::Limits &limits = {})
        : client(limits)
    {
        client.openDayLog(dir.path());
        client.setModelSource({});
    }

    void event(BridgeId bridge, const QByteArray &bytes) { client.socketWorker().receive(bridge, bytes); }

    // The options are replaced as a whole, so the present ones are fetched first and the untouched
    // settings carry over.
    void setOptions(const std::function<void(BridgeOptions &)> &change)
    {
        BridgeOptions options = client.options();
        change(options);
        client.setOptions(options);
    }

    // Takes the text out of the buffer, so a second call returns only what has arrived since.
    QString buffered(BridgeId bridge)
    {
        QString text;
        (bridge == BridgeId::Timing ? client.instream : client.instream2).tryTakeInto(text);
        return text;
    }

    // Declared before client and so destroyed after it: the folder with the day log outlasts the
    // client writing there.
    QTemporaryDir dir;
    BridgeClient client;
};

} // namespace

TEST(BridgeReception, ReadsEachHelpersServerStatusFromItsOwnLines)
{
    struct Case
    {
        BridgeId bridge;
        const char *line;
        const char *timingStatus;
        bool timingUp;
        const char *telemetryStatus;
        bool telemetryUp;
    };
    // Values are trimmed. "Connecting" counts as up, while "Connection Status" and an empty value
    // do not. The timing helper may relay the telemetry status as OdranStatus2. In the last row
    // the star lies inside a record's JSON, and no status may be taken from it.
    const Case cases[] = {
        {BridgeId::Timing, "*OdranStatus=Connection Status", "Connection Status", false, "", false},
        {BridgeId::Timing, "*OdranStatus= RECEIVING ", "RECEIVING", true, "", false},
        {BridgeId::Timing, "*OdranStatus=", "", false, "", false},
        {BridgeId::Timing, "*OdranStatus=Connecting*OdranStatus2=RECEIVING", "Connecting", true, "RECEIVING",
         true},
        // The telemetry helper's own status is the telemetry server's; a relayed one means nothing there.
        {BridgeId::Telemetry, "*OdranStatus=RECEIVING", "", false, "RECEIVING", true},
        {BridgeId::Telemetry, "*OdranStatus2=RECEIVING", "", false, "", false},
        {BridgeId::Timing, "+GaskornSchema.Types.Flag:{\"Note\":\"*OdranStatus=X\"}", "", false, "", false},
    };
    for (const Case &c : cases) {
        // A new client for each row, so that neither a status nor the count of 1 carries over.
        Received received;
        const QByteArray line = QByteArray(c.line) + "\r\n";
        received.event(c.bridge, line);
        BridgeReception &reception = received.client.reception();
        EXPECT_EQ(reception.OdranStatusValue(), QLatin1StringView(c.timingStatus)) << c.line;
        EXPECT_EQ(reception.TSOdranConnected.load(), c.timingUp) << c.line;
        EXPECT_EQ(reception.OdranStatusValue2(), QLatin1StringView(c.telemetryStatus)) << c.line;
        EXPECT_EQ(reception.TelemetryOdranConnected.load(), c.telemetryUp) << c.line;
        // Status lines are counted and buffered like any other line.
        EXPECT_EQ(reception.incount.load(), 1) << c.line;
        EXPECT_TRUE(reception.Active.load());
        EXPECT_EQ(reception.lastOdranmessage(), QString::fromUtf8(line));
        EXPECT_EQ(received.buffered(c.bridge), QString::fromUtf8(line)) << c.line;
        // The second timestamp moves with anything from the telemetry helper, and also with a
        // timing line that relays the telemetry status.
        EXPECT_EQ(reception.LastMessageTimestamp2.load() > 0,
                  c.bridge == BridgeId::Telemetry || QByteArray(c.line).contains("*OdranStatus2="))
            << c.line;
    }
}

TEST(BridgeReception, LogsAChangeOfStatusOnceAndCountsUtf16CodeUnits)
{
    Received received;
    // Two equal statuses in one event: only the step from empty to RECEIVING is a change.
    received.event(BridgeId::Timing, "*OdranStatus=RECEIVING\r\n*OdranStatus=RECEIVING\r\n");
    const QStringList changes = linesContaining(dayLogLines(received.client), QStringLiteral("changed"));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes[0].endsWith(u"Odran Bridge OdranStatus changed: '' -> 'RECEIVING'"));

    const qint64 before = received.client.reception().inbytes.load();
    const QByteArray json = "{\"LastName\":\"Räikkönen 日本 🏁\"}";
    received.event(BridgeId::Timing, "+GaskornSchema.Types.Driver:" + json + "\r\n");
    const QString decoded = QStringLiteral("+GaskornSchema.Types.Driver:") + QString::fromUtf8(json);
    // Despite its name, inbytes grows by UTF-16 units: the flag symbol is four bytes in UTF-8 but
    // counts as 2. The added 2 is the line end.
    EXPECT_EQ(received.client.reception().inbytes.load() - before, decoded.size() + 2);
    EXPECT_TRUE(received.buffered(BridgeId::Timing).endsWith(decoded + QStringLiteral("\r\n")));
}

TEST(BridgeReception, DiscardsARunBeyondTheLineLimitAndGoesOn)
{
    BridgeClient::Limits limits;
    limits.lineLimit = 64;
    Received received(limits);
    // 100 bytes without a line end exceed the limit of 64, so they are thrown away at once rather
    // than kept until the line is complete.
    received.event(BridgeId::Telemetry, QByteArray(100, 'x'));
    // After the discard reading starts afresh, so the end of the long line is passed on as a line
    // of its own.
    received.event(BridgeId::Telemetry, "tail\r\n+GaskornSchema.Types.TPMS:{}\r\n");

    const QStringList log = dayLogLines(received.client);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].endsWith(u"*** Odran Bridge Client Line Limit Exceeded (100 bytes, buffer discarded) "
                                u"- OdranBridgeClient2 ***"));
    EXPECT_EQ(received.buffered(BridgeId::Telemetry),
              QStringLiteral("tail\r\n+GaskornSchema.Types.TPMS:{}\r\n"));
}

TEST(BridgeReception, LogInputTurnedOnTakesEffectWithTheNextEvent)
{
    Received received;
    received.setOptions([](BridgeOptions &options) { options.verboseLogging = true; });
    std::thread firstEvent;
    {
        // The first event waits at its first line's append while the switch goes on.
        ReceiveBuffer::Lock busy(received.client.instream);
        firstEvent = std::thread(
            [&] { received.event(BridgeId::Timing, "+A.B.Lap:{\"Id\":1}\r\n+A.B.Lap:{\"Id\":2}\r\n"); });
        // Without this wait the switch could go on before the event begins, and its lines would
        // then be logged.
        while (received.client.reception().incount.load() < 1)
            QThread::yieldCurrentThread();
        received.setOptions([](BridgeOptions &options) { options.logInput = true; });
    }
    // Joined first, so that the two earlier lines are through before the next event begins.
    firstEvent.join();
    received.event(BridgeId::Timing, "+A.B.Lap:{\"Id\":3}\r\n");
    received.event(BridgeId::Telemetry, "+A.B.TPMS:{}\r\n"); // "Log Telemetry" is off

    const QStringList log = dayLogLines(received.client);
    // Only Id 3 is logged. Id 2 was handled after the switch went on, but its event keeps the
    // settings it started with.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].endsWith(u" - +A.B.Lap:{\"Id\":3}"));
    // Compares only the length of the time stamp, since the time itself has moved on.
    EXPECT_EQ(log[0].indexOf(u" - "), BridgeDayLog::stamp(QDateTime::currentDateTime()).size());
}

TEST(BridgeReception, ClosingTheTelemetrySocketDisconnectsItsServerAndStopsThread1)
{
    Received received;
    BridgeClient &client = received.client;
    QStringList captions;
    QObject::connect(&client, &BridgeClient::captionChanged,
                     [&](const QString &caption) { captions << caption; });
    FakeBridgeHelper helper;
    client.connectBridge(BridgeId::Telemetry, QStringLiteral("127.0.0.1"), helper.port());
    ASSERT_TRUE(waitUntil([&] { return helper.hasClient() && client.isConnected(BridgeId::Telemetry); }));
    client.messageThread(1).startThread();
    // The server has to be up first, or closing the socket would show no change from RECEIVING to
    // Disconnected.
    helper.send(QStringLiteral("*OdranStatus=RECEIVING"));
    ASSERT_TRUE(waitUntil([&] { return client.reception().TelemetryOdranConnected.load(); }));

    helper.closeClient();
    // The checks below do not wait, so the thread, the status and the flags must be settled by the
    // time the caption is seen.
    ASSERT_TRUE(waitUntil([&] { return !captions.isEmpty(); }));
    EXPECT_EQ(captions, QStringList{QStringLiteral("Odran Bridge - OdranBridgeClient2 Thread Stopped.")});
    EXPECT_FALSE(client.messageThread(1).isActive());
    EXPECT_EQ(client.reception().OdranStatusValue2(), QStringLiteral("Disconnected"));
    EXPECT_FALSE(client.reception().TelemetryOdranConnected.load());
    EXPECT_FALSE(client.isConnected(BridgeId::Telemetry));
    EXPECT_TRUE(linesContaining(dayLogLines(client), QStringLiteral("changed"))
                    .last()
                    .endsWith(u"Odran Bridge 2 OdranStatus changed: 'RECEIVING' -> 'Disconnected'"));
}

TEST(BridgeReception, StopsReadingAboveTheBufferedTextLimitAndDropsNothing)
{
    BridgeClient::Limits limits;
    limits.bufferedTextLimit = 4000; // bytes of UTF-16 text
    Received received(limits);
    BridgeClient &client = received.client;
    // Atomic because the test polls it while the message thread may be decoding.
    std::atomic<int> laps = 0;
    client.dispatcher().registerDecoder(u"Lap", [&](RecordContext &, QStringView) { ++laps; });
    FakeBridgeHelper helper;
    client.connectBridge(BridgeId::Timing, QStringLiteral("127.0.0.1"), helper.port());
    ASSERT_TRUE(waitUntil([&] { return helper.hasClient() && client.isConnected(BridgeId::Timing); }));

    QByteArray burst;
    // The lines come to 3590 characters, which is 7180 bytes as UTF-16 and well above the limit of
    // 4000. Text already read is kept in full; the limit only stops further reading.
    for (int i = 0; i < 100; ++i)
        burst += "+GaskornSchema.Types.Lap:{\"Id\":" + QByteArray::number(i) + "}\r\n";
    helper.sendRaw(burst);
    ASSERT_TRUE(waitUntil([&] { return client.reception().incount.load() == 100; }));
    helper.sendRaw(burst);
    // The condition never holds, so this is a plain wait of 200 ms in which a wrong read would
    // show up in the count.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(client.reception().incount.load(), 100); // held back while the first burst waits

    // Emptying the buffer is what lets reading resume: the second burst then arrives and the laps
    // add up to 200, with none lost.
    client.messageThread(1).startThread();
    EXPECT_TRUE(waitUntil([&] { return laps.load() == 200; }));
    EXPECT_EQ(client.reception().incount.load(), 200);
    EXPECT_EQ(dayLogLines(client), QStringList());
}
