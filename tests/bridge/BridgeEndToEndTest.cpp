/*
 * Runs a complete bridge client against two simulated helpers over local sockets and compares what
 * the decoders received with what the helpers logged as sent. The test logs in, asks the timing
 * helper for a refresh, waits for enough traffic, disconnects the helpers from their servers and
 * lets every queue run empty. Only then does it stop the message thread and compare records by
 * type, and the client's burst lines with the helper's markers. Decoders fill a shared list from
 * the message thread, so it is guarded by a mutex while that thread runs.
 */
#include "BridgeTestSupport.h"
#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeRecordTypes.h"
#include "bridgesim/BridgeHelperServer.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bridgesim;

namespace {

QHash<QString, QStringList> byType(const QList<Record> &records)
{
    // Each list keeps the order of its records, which the comparison at the end relies on.
    QHash<QString, QStringList> texts;
    for (const Record &record : records)
        texts[record.type].append(record.json);
    return texts;
}

// "<kind> <total>" of every burst the helper opened and closed again.
QStringList closedBursts(const QStringList &sent)
{
    static const QRegularExpression marker(
        QStringLiteral("^#Comment Sending (\\d+) (SectionTimes|LineCrossings|Laps)\\.$"));
    QStringList bursts;
    // The end marker is searched from the start marker onward, and a burst without one gives -1
    // and is left out. "#Comment Sending 40 Laps." with a later "#Comment Laps sent" becomes "Laps
    // 40".
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const QRegularExpressionMatch match = marker.match(sent[i]);
        if (match.hasMatch() &&
            sent.indexOf(QStringLiteral("#Comment %1 sent").arg(match.captured(2)), i) > i)
            bursts.append(match.captured(2) + u' ' + match.captured(1));
    }
    return bursts;
}

BridgeSimOptions helperOptions(bool telemetry, const QString &dayLog)
{
    BridgeSimOptions options;
    options.telemetry = telemetry;
    // Port 0 lets the system choose a free port, which the test later asks the server for.
    options.port = 0;
    options.telemetryPort = 0;
    options.race.cars = 4;
    options.race.laps = 20;
    options.race.cautions = 1;
    options.race.seed = 3;
    options.race.telemetryRate = 2;
    options.race.telemetryCars = 2;
    options.practiceMinutes = 5;
    options.speed = 200; // each helper's race starts at its log-in and outlasts the test
    options.dayLog = dayLog;
    return options;
}

} // namespace

TEST(BridgeEndToEnd, EveryRecordTheHelpersSendReachesItsDecoderOnceAndInOrder)
{
    QTemporaryDir dir;
    // These logs, written by the helpers themselves, are the reference for everything the client
    // should have decoded.
    const QString timingLog = dir.filePath(QStringLiteral("timing.log"));
    const QString telemetryLog = dir.filePath(QStringLiteral("telemetry.log"));
    BridgeHelperServer timingHelper(helperOptions(false, timingLog));
    BridgeHelperServer telemetryHelper(helperOptions(true, telemetryLog));
    ASSERT_TRUE(timingHelper.listen() && telemetryHelper.listen());

    BridgeClient client;
    // The client gets a directory of its own, apart from the helpers' logs.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("client")));
    client.openDayLog(dir.filePath(QStringLiteral("client")));
    client.setModelSource({});
    BridgeOptions switches;
    switches.timingBridgeOn = switches.telemetryBridgeOn = true;
    client.setOptions(switches);
    QMutex recordedMutex;
    QList<Record> recorded;
    for (const BridgeRecordType &type : bridgeRecordTypes())
        client.dispatcher().registerDecoder(
            QString(type.name), [&](RecordContext &context, QStringView json) {
                {
                    // The inner braces release the mutex before the burst call is posted, so it is
                    // held just for the append.
                    QMutexLocker locker(&recordedMutex);
                    recorded.append({context.type().toString(), json.toString()});
                }
                const QStringView name = context.type();
                // The three burst kinds also post an applied count, as the client's burst lines
                // report how many records were actually processed. Other types are only recorded.
                const std::optional<BridgeBurst> burst =
                    name == u"Lap"            ? std::optional(BridgeBurst::Laps)
                    : name == u"SectionTime"  ? std::optional(BridgeBurst::SectionTimes)
                    : name == u"LineCrossing" ? std::optional(BridgeBurst::LineCrossings)
                                              : std::nullopt;
                if (burst) {
                    BridgeState &state = context.state();
                    context.post([&state, kind = *burst, serial = state.burstSerial(*burst)] {
                        state.addApplied(kind, serial);
                    });
                }
            });
    // Thread 1 alone has to serve both bridges in this test, so their records end up in one list.
    client.messageThread(1).startThread();

    client.connectBridge(BridgeId::Timing, QStringLiteral("127.0.0.1"), timingHelper.port());
    client.connectBridge(BridgeId::Telemetry, QStringLiteral("127.0.0.1"), telemetryHelper.port());
    ASSERT_TRUE(waitUntil(
        [&] { return client.isConnected(BridgeId::Timing) && client.isConnected(BridgeId::Telemetry); }));
    // Without a bridge argument a command goes to both helpers. The order is user, password, then
    // connect.
    for (const QString &command :
         {BridgeCommands::serverUser(u"pitwall"), BridgeCommands::serverPassword(u"hunter2"),
          BridgeCommands::serverConnect()})
        client.SendOdranMessage(command);
    // Only the timing helper is asked: the telemetry helper's own "REFRESH COMPLETE" would end a line
    // crossing burst of the timing helper without its burst line.
    client.SendOdranMessage(BridgeCommands::refresh(), BridgeId::Timing);

    bool refreshed = false;
    QObject::connect(&client, &BridgeClient::statusPanelChanged, [&](int, const QString &text) {
        refreshed = refreshed || text.startsWith(u"REFRESH complete");
    });
    // The message thread may be appending at this moment, so every count takes the mutex.
    const auto decodedCount = [&](const QString &type) {
        QMutexLocker locker(&recordedMutex);
        return std::count_if(recorded.begin(), recorded.end(),
                             [&](const Record &record) { return record.type == type; });
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            return decodedCount(QStringLiteral("LineCrossing")) > 100 &&
                   decodedCount(QStringLiteral("BaseTelemetryList")) > 30 && refreshed;
        },
        60000));
    // Off their servers, the helpers send nothing after their status line.
    client.SendOdranMessage(BridgeCommands::serverDisconnect());
    // Declared outside the condition, because the failure text and the comparisons below use the
    // logs as they were last read.
    QStringList timingSent;
    QStringList telemetrySent;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The number of lines sent is final only once both helpers report that they are off
            // their servers, so until then nothing is compared.
            if (client.reception().OdranStatusValue() != u"Disconnected" ||
                client.reception().OdranStatusValue2() != u"Disconnected")
                return false;
            timingSent = sentLines(timingLog);
            telemetrySent = sentLines(telemetryLog);
            // A received line can still sit in a buffer, wait for its decoder or have a call
            // queued for the main thread. Each of these has to be empty before the totals mean
            // anything.
            return client.reception().incount.load() == timingSent.size() + telemetrySent.size() &&
                   client.bufferedTextLength() == 0 && !client.dispatcher().hasWork(1, client.options()) &&
                   client.mainThreadCalls().pendingSteps() == 0;
        },
        60000))
        << client.reception().incount.load() << " received, " << timingSent.size() << " + "
        << telemetrySent.size() << " sent";
    // Once the thread has stopped, `recorded` can be read below without the mutex.
    client.messageThread(1).stopThread();
    ASSERT_TRUE(client.messageThread(1).waitServing(500));

    const QHash<QString, QStringList> timing = byType(recordsOf(timingSent));
    const QHash<QString, QStringList> telemetry = byType(recordsOf(telemetrySent));
    const QHash<QString, QStringList> decoded = byType(recorded);
    // Heartbeats come on both bridges and mix in no fixed order, so only their number is compared.
    EXPECT_EQ(decoded.value(QStringLiteral("HeartBeat")).size(),
              timing.value(QStringLiteral("HeartBeat")).size() +
                  telemetry.value(QStringLiteral("HeartBeat")).size());
    for (auto it = decoded.begin(); it != decoded.end(); ++it) {
        if (it.key() == u"HeartBeat")
            continue;
        // Each bridge's records of a type keep their order; no type but the heartbeat comes on both.
        EXPECT_FALSE(timing.contains(it.key()) && telemetry.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(it.value(), timing.contains(it.key()) ? timing.value(it.key()) : telemetry.value(it.key()))
            << it.key().toStdString();
    }
    // The loop above visits decoded types only and would miss a type that was sent but never
    // decoded. The union of both helpers' types closes that gap and counts HeartBeat once.
    EXPECT_EQ(decoded.keys().size(), QSet<QString>(timing.keyBegin(), timing.keyEnd())
                                         .unite(QSet<QString>(telemetry.keyBegin(), telemetry.keyEnd()))
                                         .size());

    const QStringList log = dayLogLines(client);
    QStringList bursts;
    static const QRegularExpression burstLine(
        QStringLiteral("\\*\\*\\* (\\w+) burst: (\\d+) total, (\\d+) actually processed"));
    for (const QString &line : log)
        if (const QRegularExpressionMatch match = burstLine.match(line); match.hasMatch()) {
            bursts.append(match.captured(1) + u' ' + match.captured(2));
            // A burst may end with fewer records applied than announced, but never with more.
            EXPECT_LE(match.captured(3).toInt(), match.captured(2).toInt()) << line.toStdString();
        }
    // The client must have logged the same bursts as the timing helper closed, with the same
    // totals and in the same order.
    EXPECT_EQ(bursts, closedBursts(timingSent));
    EXPECT_EQ(linesContaining(log, QStringLiteral("*** ERROR")), QStringList());
    EXPECT_EQ(linesContaining(log, QStringLiteral("Line Limit")), QStringList());
}
