/*
 * Drives the bridge dispatcher by hand: text goes into the client's receive buffers, a step
 * decodes it and then runs the calls queued for the main thread. The tests read the outcome from
 * the noted decoder calls, the shared burst state, the status panel signals and the day log. Time
 * stands still unless a test advances the clock, so durations and stamps can be compared exactly.
 * The last tests connect two fake helpers over local sockets to see which commands go back to
 * them.
 */
#include "BridgeTestSupport.h"
#include "bridge/BridgeClient.h"
#include "bridge/BridgeRecordTypes.h"
#include "support/FakeBridgeHelper.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// One decoder call. The strings are copies, because the views a decoder is given need not outlive
// the call.
struct Handled
{
    QString type;
    QString json;
    int thread = 0;
};

// A client whose message threads stay stopped: the test runs the dispatcher's steps itself, on its own
// thread, after filling the receive buffers as the socket thread would. Every record type has a decoder
// that only notes what it was given.
class Dispatcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.openDayLog(dir.path());
        client.setModelSource({});
        for (const BridgeRecordType &type : bridgeRecordTypes())
            decode(QString(type.name), [](RecordContext &, QStringView) {});
    }

    // Replaces the decoder of `type` with one that notes the record and then runs `extra`.
    void decode(QStringView type, std::function<void(RecordContext &, QStringView)> extra)
    {
        // The record is noted before `extra` runs, so a decoder that throws still leaves its
        // record in `handled`. The failing record test counts on this order.
        client.dispatcher().registerDecoder(type, [this, extra](RecordContext &context, QStringView json) {
            handled.append({context.type().toString(), json.toString(), context.thread()});
            extra(context, json);
        });
    }

    void receive(const QString &text, BridgeId bridge = BridgeId::Timing)
    {
        (bridge == BridgeId::Timing ? client.instream : client.instream2).append(text);
    }

    // One run step of a message thread, then the main thread runs what it queued.
    void runStep(int thread = 1)
    {
        // A test that needs the gap between decoding and applying calls this alone and leaves the
        // queued calls waiting.
        client.dispatcher().ProcessOdranBridgeMessage(thread);
        client.mainThreadCalls().serveFor(0);
    }

    void setFilters(const std::function<void(TOdranMessageTypes &)> &change)
    {
        // The options are changed in a copy and handed back whole, so all settings other than the
        // filters stay as they were.
        BridgeOptions options = client.options();
        change(options.MessageFilters);
        client.setOptions(options);
    }

    QStringList jsonHandled() const
    {
        QStringList texts;
        for (const Handled &record : handled)
            texts.append(record.json);
        return texts;
    }

    // The order of these members matters: the clock must exist before the client that is built
    // with it, and the directory is removed only after the client has gone.
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 5, 24), QTime(15, 0))};
    BridgeClient client{clock};
    QList<Handled> handled;
};

QString lap(int id)
{
    // The result is a complete line with its CR LF, which is why a test can join several of them
    // or repeat one.
    return recordLine(QStringLiteral("Lap"), QStringLiteral("{\"Id\":%1}").arg(id));
}

} // namespace

TEST_F(Dispatcher, HandlesALineOnlyOnceItsCrLfHasArrived)
{
    struct Case
    {
        // `afterSecond` lists everything handled since the case began, not just what the second
        // arrival added.
        const char *name;
        QString first;
        QString second;
        QStringList afterFirst;
        QStringList afterSecond;
    };
    const Case cases[] = {
        {"a partial line waits",
         lap(1) + QStringLiteral("+GaskornSchema.Types.Lap:{\"Id\":2}"),
         QStringLiteral("\r\n"),
         {"{\"Id\":1}"},
         {"{\"Id\":1}", "{\"Id\":2}"}},
        {"a lone CR or LF ends no line",
         QStringLiteral("+GaskornSchema.Types.Lap:{\"Id\":1}\r+GaskornSchema.Types.Lap:{\"Id\":2}\n"),
         QStringLiteral("\r\n"),
         {},
         {"{\"Id\":1}\r+GaskornSchema.Types.Lap:{\"Id\":2}\n"}},
        {"a CR LF split across arrivals",
         QStringLiteral("+GaskornSchema.Types.Lap:{\"Id\":1}\r"),
         QStringLiteral("\n"),
         {},
         {"{\"Id\":1}"}},
    };
    // In the first case step one handles Id 1 and holds back the text of Id 2, which the late CR
    // LF then completes. In the second case the lone CR and LF stay inside the JSON of a single
    // long record.
    for (const Case &c : cases) {
        handled.clear();
        receive(c.first);
        runStep();
        EXPECT_EQ(jsonHandled(), c.afterFirst) << c.name;
        receive(c.second);
        runStep();
        EXPECT_EQ(jsonHandled(), c.afterSecond) << c.name;
        // The cases share one client, so text left over here would run into the next case.
        EXPECT_EQ(client.dispatcher().unprocessedLength(), 0) << c.name;
    }
}

TEST_F(Dispatcher, RoutesRecordAndCollectionLinesByTypeAndSkipsTheRest)
{
    receive(lap(1));
    receive(QStringLiteral("*GaskornSchema.Types.Competitor:{\"Id\":2}\r\n"));
    receive(QStringLiteral("#Comment Sending 3 Laps. *GaskornSchema.Types.Lap:{\"Id\":3}\r\n")); // a comment
    receive(QStringLiteral("+GaskornSchema.Types.lap:{\"Id\":4}\r\n")); // no such type
    receive(QStringLiteral("+GaskornSchema.Types.Lap:[]\r\n"));         // no braces
    receive(QStringLiteral("+GaskornSchema.Types.MarshalPost:{\"Id\":5}\r\n"));
    receive(recordLine(QStringLiteral("BaseTelemetryList"), QStringLiteral("{\"Items\":[]}")));
    runStep();

    // Seven lines went in, and only the three with a known type and a braced body come out, in the
    // order of arrival.
    ASSERT_EQ(handled.size(), 3);
    EXPECT_EQ(handled[0].type, QStringLiteral("Lap"));
    EXPECT_EQ(handled[1].type, QStringLiteral("Competitor"));
    EXPECT_EQ(handled[2].type, QStringLiteral("BaseTelemetryList"));
    // The BaseTelemetryList record that came later does not replace this name.
    EXPECT_EQ(client.state().LastCollectionName(), QStringLiteral("Competitor"));
    // The comment line still worked as a start marker for the Laps burst, although the collection
    // text behind it was not routed as a line of its own.
    EXPECT_GT(client.state().Laps.start.load(), 0);
}

TEST_F(Dispatcher, PassesARecordOnlyWhileItsSwitchIsOnButAlwaysAHeartBeat)
{
    setFilters([](TOdranMessageTypes &filters) {
        // The switches are reached through the table's member pointers, so one added to that table
        // is turned off here without a change to the test.
        for (const OdranMessageTypeField &field : odranMessageTypeFields())
            filters.*field.field = false;
    });
    receive(recordLine(QStringLiteral("Run"), QStringLiteral("{\"Id\":812}")));
    receive(recordLine(QStringLiteral("Message"), QStringLiteral("{\"Id\":1}")));
    receive(recordLine(QStringLiteral("HeartBeat"), QStringLiteral("{\"TimeOfDay\":1}")));
    runStep();

    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(handled[0].type, QStringLiteral("HeartBeat"));
    // A filtered record leaves no trace in the day log, unlike one that fails in its decoder.
    EXPECT_EQ(dayLogLines(client), QStringList());
}

TEST_F(Dispatcher, DropsAFailingRecordWithOneLineAndGoesOnWithTheNext)
{
    decode(u"Lap", [](RecordContext &, QStringView json) {
        if (json.contains(u"\"Id\":1"))
            throw std::runtime_error("Lap 1 has no car");
    });
    // The JSON has to be longer than the 300 characters the log quotes. It has 417: 15 before the
    // padding, 400 of padding and 2 after it, so the quoted part ends within the padding.
    const QString longJson = QStringLiteral("{\"Id\":1,\"Pad\":\"%1\"}").arg(QString(400, u'p'));
    receive(recordLine(QStringLiteral("Lap"), longJson));
    receive(lap(2));
    runStep();

    // The failed record is in the list too, since it was noted before its decoder threw.
    EXPECT_EQ(jsonHandled(), QStringList({longJson, QStringLiteral("{\"Id\":2}")}));
    const QStringList log = dayLogLines(client);
    ASSERT_EQ(log.size(), 1);
    const QString prefix = BridgeDayLog::stamp(clock.now()) +
                           QStringLiteral("*** ERROR processing Lap record (dropped): Lap 1 has no car - ");
    EXPECT_EQ(log[0], prefix + longJson.left(300));
}

TEST_F(Dispatcher, AFailedBatchGoesOnAfterTheLineThatFailed)
{
    // An exception from a status handler is reported as a failed batch, where one from a record
    // decoder costs only that record and is logged as dropped.
    client.dispatcher().registerStatusHandler(BridgeStatusKey::DataSets, [](RecordContext &, QStringView) {
        throw std::runtime_error("no data sets");
    });
    receive(lap(1));
    receive(
        QStringLiteral("*DATASETS=GaskornSchema.Types.Collections.DataSet.List:[{\"Code\":\"LIVE\"}]\r\n"));
    receive(lap(2));
    // The second step lets the dispatcher take up the lines behind the failure. They must have
    // survived it, and Lap 1 must not be handled again.
    runStep();
    runStep();

    EXPECT_EQ(jsonHandled(), QStringList({QStringLiteral("{\"Id\":1}"), QStringLiteral("{\"Id\":2}")}));
    // One report after two steps shows that the failing line was passed over and not tried again.
    EXPECT_EQ(
        linesContaining(dayLogLines(client),
                        QStringLiteral("*** ERROR ProcessOdranBridgeMessage batch failed: no data sets"))
            .size(),
        1);
}

TEST_F(Dispatcher, KeepsTheBurstsOfTheHelpersMarkers)
{
    BridgeState &state = client.state();
    // The serial is taken while decoding and travels with the posted call. That lets addApplied
    // tell, when the main thread gets to it, whether the record belongs to the burst now running.
    decode(u"SectionTime", [](RecordContext &context, QStringView) {
        BridgeState &shared = context.state();
        context.post([&shared, serial = shared.burstSerial(BridgeBurst::SectionTimes)] {
            shared.addApplied(BridgeBurst::SectionTimes, serial);
        });
    });
    QStringList panels;
    QObject::connect(&client, &BridgeClient::statusPanelChanged,
                     [&](int panel, const QString &text) { panels << QString::number(panel) + u' ' + text; });

    receive(QStringLiteral("#Comment SectionTimes sent\r\n")); // no burst running: nothing
    receive(QStringLiteral("#Comment Sending 40 SectionTimes.\r\n"));
    runStep();
    const qint64 started = clock.now().toMSecsSinceEpoch();
    EXPECT_EQ(state.SectionTimes.start.load(), started);
    EXPECT_EQ(state.SectionTimes.total.load(), 40);
    // Neither the stray end marker nor the start marker shows anything on a panel.
    EXPECT_TRUE(panels.isEmpty());

    for (int i = 0; i < 3; ++i)
        receive(recordLine(QStringLiteral("SectionTime"), QStringLiteral("{\"Id\":%1}").arg(i)));
    // The three records are decoded and applied before the end marker is sent, so the burst closes
    // with a count of 3 against the 40 announced.
    runStep();
    clock.advance(1500);
    receive(QStringLiteral("#Comment 40 SectionTimes sent\r\n"));
    runStep();
    EXPECT_EQ(state.SectionTimes.start.load(), 0);
    EXPECT_EQ(state.SectionTimes.total.load(), 0);
    // The leading 2 is the panel number that the lambda above puts before the text. The 1.500s are
    // the 1500 ms the clock was advanced.
    EXPECT_EQ(panels, QStringList{QStringLiteral("2 SectionTimes complete 3/40 sections, 1.500s")});
    EXPECT_EQ(linesContaining(dayLogLines(client), QStringLiteral("burst")),
              QStringList{BridgeDayLog::stamp(clock.now()) +
                          QStringLiteral(
                              "*** SectionTimes burst: 40 total, 3 actually processed, wall time 1.500s")});

    // A second start marker restarts a running burst, and a record decoded before it never counts toward
    // it, even when it is applied after; a count that is no number gives the total -1.
    decode(u"Lap", [](RecordContext &context, QStringView) {
        BridgeState &shared = context.state();
        context.post([&shared, serial = shared.burstSerial(BridgeBurst::Laps)] {
            shared.addApplied(BridgeBurst::Laps, serial);
        });
    });
    receive(QStringLiteral("#Comment Sending 10 Laps.\r\n"));
    runStep();
    // A count set by hand makes the reset visible: it has to be 0 after the restart.
    state.Laps.count = 4;
    receive(lap(1));
    // This only decodes Lap 1. Its posted call waits with the old burst's serial until the next
    // runStep, which reads the second start marker first and serves the queue afterwards, so the
    // count stays 0.
    client.dispatcher().ProcessOdranBridgeMessage(1);
    clock.advance(1000);
    receive(QStringLiteral("#Comment Sending some Laps.\r\n"));
    runStep();
    EXPECT_EQ(state.Laps.start.load(), clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(state.Laps.count.load(), 0);
    EXPECT_EQ(state.Laps.total.load(), -1);
    // This lap is decoded under the new serial and therefore counts.
    receive(lap(2));
    runStep();
    EXPECT_EQ(state.Laps.count.load(), 1);
}

TEST_F(Dispatcher, RefreshCompleteEndsALineCrossingBurstWithoutItsStep)
{
    BridgeState &state = client.state();
    QStringList panels;
    QObject::connect(&client, &BridgeClient::statusPanelChanged,
                     [&](int, const QString &text) { panels << text; });
    // No refresh command is sent here, so its start is set by hand.
    state.StartGetRefresh = clock.now().toMSecsSinceEpoch();
    receive(QStringLiteral("#Comment Sending 25 LineCrossings.\r\n"));
    receive(QStringLiteral("#Comment Laps sent\r\n")); // " sent" during a refresh: nothing
    // The clock moves before any of the lines is processed. The burst thus opens and ends at the
    // same moment, and the 2.000s can come only from the refresh start.
    clock.advance(2000);
    receive(QStringLiteral("#Comment REFRESH COMPLETE\r\n"));
    runStep();

    EXPECT_EQ(state.LineCrossings.start.load(), 0);
    EXPECT_EQ(state.LineCrossings.total.load(), 0);
    EXPECT_EQ(panels, QStringList{QStringLiteral("REFRESH complete 2.000s")});
    // Comparing the whole log also shows that no burst line was written for the LineCrossings.
    EXPECT_EQ(dayLogLines(client), QStringList{BridgeDayLog::stamp(clock.now()) +
                                               QStringLiteral("*** REFRESH (All) complete: 2.000s")});
}

// A refresh the helper completes unasked has no start: its texts give no duration, never one from 1970.
TEST_F(Dispatcher, ARefreshCompletedWithoutAStartShowsNoDuration)
{
    QStringList panels;
    QObject::connect(&client, &BridgeClient::statusPanelChanged,
                     [&](int, const QString &text) { panels << text; });
    receive(QStringLiteral("#Comment REFRESH COMPLETE\r\n"));
    runStep();

    EXPECT_EQ(panels, QStringList{QStringLiteral("REFRESH complete")});
    // A refresh with a known start writes a line to the day log; this one writes none.
    EXPECT_TRUE(dayLogLines(client).isEmpty());
}

TEST_F(Dispatcher, ReportsTheProfileEvery5000Records)
{
    const QString beat = recordLine(QStringLiteral("HeartBeat"), QStringLiteral("{\"TimeOfDay\":1}"));
    // The log is read afresh on each call, so the same lambda serves before and after every step.
    const auto profileLines = [&] {
        return linesContaining(dayLogLines(client), QStringLiteral("*** Profiling (5000 msgs)"));
    };
    receive(beat.repeated(4999));
    runStep();
    EXPECT_TRUE(profileLines().isEmpty());
    receive(beat);
    runStep();
    ASSERT_EQ(profileLines().size(), 1);
    // The times differ from run to run, so only their form is checked. The database calls are a
    // fixed 0, as these decoders make none.
    EXPECT_TRUE(profileLines()[0].contains(QRegularExpression(
        QStringLiteral("Read [\\d.]+ms \\([\\d.]+%\\), Parse [\\d.]+ms \\([\\d.]+%\\), Dispatch [\\d.]+ms "
                       "\\([\\d.]+%\\) \\[DB [\\d.]+ms/0 calls, Mem~[\\d.]+ms\\], avg [\\d.]+ms/msg$"))))
        << profileLines()[0].toStdString();
    // Another 4999 records must not bring a report, which shows that counting starts again after
    // each one. The record after them makes the second 5000.
    receive(beat.repeated(4999));
    runStep();
    EXPECT_EQ(profileLines().size(), 1);
    receive(beat);
    runStep();
    EXPECT_EQ(profileLines().size(), 2);
}

TEST_F(Dispatcher, FlushInputDropsWhatIsLeftAfterTheRecordInHand)
{
    // The flush comes from inside a decoder, in the middle of a batch. It has to drop Laps 3 to 5,
    // which are waiting behind the record in hand, as well as Lap 9, which has just reached the
    // buffer.
    decode(u"Lap", [this](RecordContext &, QStringView json) {
        if (json == u"{\"Id\":2}") {
            receive(lap(9)); // arrives meanwhile
            client.flushInput();
        }
    });
    for (int id = 1; id <= 5; ++id)
        receive(lap(id));
    runStep();
    EXPECT_EQ(jsonHandled(), QStringList({QStringLiteral("{\"Id\":1}"), QStringLiteral("{\"Id\":2}")}));
    EXPECT_TRUE(client.instream.isEmpty());

    // The flush must not outlast its step: later input is handled as usual, which makes three
    // records with Laps 1 and 2.
    receive(lap(6));
    runStep();
    EXPECT_EQ(jsonHandled().last(), QStringLiteral("{\"Id\":6}"));
    EXPECT_EQ(handled.size(), 3);
}

TEST_F(Dispatcher, ABatchLetsGoOfTheMessageLockAfter2000Lines)
{
    // Only the difference is checked, so batches counted before this point do not matter.
    const int batches = client.dispatcher().batchCount();
    receive(lap(0).repeated(4500));
    runStep();
    EXPECT_EQ(handled.size(), 4500);
    // 4500 lines take batches of 2000, 2000 and 500, all within a single step.
    EXPECT_EQ(client.dispatcher().batchCount() - batches, 3);
    EXPECT_EQ(client.dispatcher().unprocessedLength(), 0);
}

TEST_F(Dispatcher, ABusyBufferLockLosesNothing)
{
    receive(lap(1));
    {
        // While the buffer is held the dispatcher must give up and return false, leaving the text
        // where it is. The braces end the hold before the next receive, which appends to the same
        // buffer.
        ReceiveBuffer::Lock busy(client.instream);
        EXPECT_FALSE(client.dispatcher().ProcessOdranBridgeMessage(1));
    }
    EXPECT_TRUE(handled.isEmpty());
    receive(lap(2));
    runStep();
    EXPECT_EQ(jsonHandled(), QStringList({QStringLiteral("{\"Id\":1}"), QStringLiteral("{\"Id\":2}")}));
}

TEST_F(Dispatcher, TelemThreadGivesTheTelemetryBufferToThread2)
{
    const QString telemetry = recordLine(QStringLiteral("TPMS"), QStringLiteral("{\"Id\":7}"));
    // With the option off, thread 1 handles both records and thread 2 finds nothing to do. With it
    // on, thread 1 handles the lap alone and the telemetry text stays in its buffer until thread 2
    // takes its step.
    for (const bool telemThread : {false, true}) {
        handled.clear();
        BridgeOptions options = client.options();
        options.telemThread = telemThread;
        client.setOptions(options);
        receive(lap(1));
        receive(telemetry, BridgeId::Telemetry);
        runStep(1);
        ASSERT_EQ(handled.size(), telemThread ? 1 : 2) << telemThread;
        EXPECT_EQ(client.instream2.isEmpty(), !telemThread);
        runStep(2);
        ASSERT_EQ(handled.size(), 2);
        EXPECT_EQ(handled.last().thread, telemThread ? 2 : 1);
        EXPECT_EQ(handled.last().type, QStringLiteral("TPMS"));
    }
}

// The helpers' status keys that ask for commands, with two helpers listening.
class DispatcherCommands : public Dispatcher
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because it opens the day log and registers the decoders
        // before any text can arrive from a helper.
        Dispatcher::SetUp();
        BridgeOptions options = client.options();
        options.timingBridgeOn = options.telemetryBridgeOn = true;
        client.setOptions(options);
        client.connectBridge(BridgeId::Timing, QStringLiteral("127.0.0.1"), timing.port());
        client.connectBridge(BridgeId::Telemetry, QStringLiteral("127.0.0.1"), telemetry.port());
        // Both ends are awaited, since a helper may have accepted the connection before the client
        // reports it, or the other way round.
        ASSERT_TRUE(waitUntil([&] {
            return timing.hasClient() && telemetry.hasClient() && client.isConnected(BridgeId::Timing) &&
                   client.isConnected(BridgeId::Telemetry);
        }));
    }

    // What each helper received up to a last command sent after everything before it.
    QStringList received(FakeBridgeHelper &helper)
    {
        client.SendOdranMessage(QStringLiteral("$HEARTBEAT"));
        EXPECT_TRUE(helper.waitForLine(QStringLiteral("^\\$HEARTBEAT$")));
        QStringList lines = helper.receivedLines();
        // The closing command goes to both helpers, so a helper's list can also hold those sent
        // while the other one was asked. All of them are taken out.
        lines.removeAll(QStringLiteral("$HEARTBEAT"));
        return lines;
    }

    FakeBridgeHelper timing;
    FakeBridgeHelper telemetry;
};

TEST_F(DispatcherCommands, AHelperThatLostTheFollowedRunIsToldItAgain)
{
    struct Case
    {
        const char *value;
        qint64 activeRun;
        bool sent;
    };
    // Only the exact text "0" together with a followed run brings the command. "00" does not count
    // as zero, and with run 0 there is nothing to tell.
    const Case cases[] = {{"0", 1234, true}, {"5", 1234, false}, {"00", 1234, false}, {"0", 0, false}};
    // The helpers keep their lines from case to case, so this is a running total: 1 after the
    // first case, and still 1 after the other three.
    int expected = 0;
    for (const Case &c : cases) {
        client.state().activeRunId = c.activeRun;
        receive(QStringLiteral("*activeRunId=%1\r\n").arg(QLatin1StringView(c.value)));
        runStep();
        expected += c.sent ? 1 : 0;
        const QStringList runIds(expected, QStringLiteral("$ODRANSERVER RUNID 1234"));
        EXPECT_EQ(received(timing), runIds) << c.value << " " << c.activeRun;
        EXPECT_EQ(received(telemetry), runIds) << c.value << " " << c.activeRun;
    }
}

TEST_F(DispatcherCommands, AHelperWithoutAUserGetsTheLogInOnTheTimingBridge)
{
    BridgeOptions options = client.options();
    options.odranUserName = QStringLiteral("pitwall");
    options.odranPassword = QStringLiteral("hunter2");
    client.setOptions(options);
    // A helper that already names a user gets nothing. The empty value on the next line is what
    // asks for the log-in, so user and password appear once each, in that order.
    receive(QStringLiteral("*OdranUSER=pitwall\r\n"));
    receive(QStringLiteral("*OdranUSER=\r\n"));
    runStep();

    EXPECT_EQ(received(timing), QStringList({QStringLiteral("$ODRANSERVER USER pitwall"),
                                             QStringLiteral("$ODRANSERVER PASSWORD hunter2")}));
    EXPECT_EQ(received(telemetry), QStringList());
}
