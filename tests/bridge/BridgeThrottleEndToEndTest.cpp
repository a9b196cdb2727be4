#include "BridgeTestSupport.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeSessionRecords.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/BridgeThrottle.h"
#include "bridgesim/BridgeHelperServer.h"
#include "bridgesim/RaceIds.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"
#include "support/TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bridgesim;

namespace {

// The "$SLEEPTIME" values the helper heard, in order.
QList<int> sleepTimesHeard(const QString &commandLog)
{
    QList<int> heard;
    for (const QString &line : QString::fromUtf8(FileBytes(commandLog)).split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(u"$SLEEPTIME "))
            heard.append(line.mid(11).toInt());
    return heard;
}

} // namespace

// The helper's stand-in answers a refresh of a long practice as fast as it can while the message thread
// stands still: once more than a megabyte waits, the client slows the helper with "$SLEEPTIME"; when the
// thread has worked the backlog off, the base pace is asked for again, and every lap of the burst is stored.
TEST(BridgeThrottleEndToEnd, ABurstTheClientFallsBehindOnIsSlowedThenLetGo)
{
    QTemporaryDir dir;
    BridgeSimOptions options;
    options.port = 0;
    options.race.cars = 20;
    options.race.seed = 5;
    options.practiceMinutes = 30;
    options.dayLog = dir.filePath(QStringLiteral("helper.log"));
    options.commandLog = dir.filePath(QStringLiteral("commands.log"));
    BridgeHelperServer helper(options);
    ASSERT_TRUE(helper.listen());

    BridgeDatabase bridge(dir.filePath(QStringLiteral("Databases")), QDate(2026, 5, 4));
    ASSERT_TRUE(bridge.CreateBridgeTables());
    SessionDatabase session{SessionSettingsIn(dir.path())};
    ASSERT_TRUE(session.OpenSessionDatabase(QStringLiteral("race.abs"), true));
    BridgeThreadDatabases thread1(1, bridge, &session);
    BridgeClient client;
    client.openDayLog(dir.path());
    client.setThreadDatabases(&thread1, nullptr);
    const BridgeSessionRecords records(client, &session, {});
    BridgeOptions switches;
    switches.timingBridgeOn = true;
    client.setOptions(switches);
    client.throttle().setNormalSleepTime(0);
    client.connectBridge(BridgeId::Timing, QStringLiteral("127.0.0.1"), helper.port());
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(BridgeId::Timing); }));
    for (const QString &command : {BridgeCommands::serverUser(u"pitwall"),
                                   BridgeCommands::serverPassword(u"x"), BridgeCommands::serverConnect(),
                                   BridgeCommands::runId(ids::PracticeRun), BridgeCommands::refresh()})
        client.SendOdranMessage(command, BridgeId::Timing);

    // Nothing is decoded yet: the text piles up until the helper is told to slow down.
    ASSERT_TRUE(waitUntil([&] { return client.throttle().BridgeThrottleLevel.load() > 0; }, 60000))
        << "waiting: " << client.instream.length();
    ASSERT_TRUE(waitUntil([&] { return !sleepTimesHeard(options.commandLog).isEmpty(); }));
    EXPECT_GT(sleepTimesHeard(options.commandLog).first(), 0);

    client.messageThread(1).startThread();
    ASSERT_TRUE(
        waitUntil([&] { return FileBytes(options.dayLog).contains("#Comment REFRESH COMPLETE"); }, 120000));
    QSet<qint64> sentLaps;
    for (const Record &record : recordsOf(sentLines(options.dayLog)))
        if (record.type == u"Lap")
            sentLaps.insert(QJsonDocument::fromJson(record.json.toUtf8()).object().value(u"Id").toInteger());
    ASSERT_FALSE(sentLaps.isEmpty());
    DbTable laps = bridge.displayOdranDB().table(u"Lap");
    EXPECT_TRUE(waitUntil([&] { return laps.count() == sentLaps.size(); }, 120000))
        << laps.count() << " of " << sentLaps.size() << " laps stored";
    // The status tick looks at the backlog too: a burst that ended while it was worked off lets go there.
    EXPECT_TRUE(waitUntil([&] {
        client.checkThrottle();
        return client.throttle().BridgeThrottleLevel.load() == 0;
    }));
    EXPECT_TRUE(waitUntil([&] { return sleepTimesHeard(options.commandLog).last() == 0; }))
        << "the base pace is asked for again";
    // Every change of pace the day log names went to the helper, in its order.
    QList<int> logged;
    const QRegularExpression change(
        QStringLiteral(" throttle: backlog \\d+ chars, \\$SLEEPTIME (\\d+) \\(level"));
    for (const QString &line : dayLogLines(client))
        if (const QRegularExpressionMatch match = change.match(line); match.hasMatch())
            logged.append(match.captured(1).toInt());
    EXPECT_EQ(logged, sleepTimesHeard(options.commandLog));
    client.messageThread(1).stopThread();
    ASSERT_TRUE(client.messageThread(1).waitServing(5000));
    client.mainThreadCalls().serveFor(0);
}
