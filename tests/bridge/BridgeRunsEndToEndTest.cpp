/*
 * Runs the client against a helper server in the same process and compares what it ends up with to
 * what the helper logged as sent. Lines arrive over a local socket, message thread 1 works through
 * them, and the run and track records change the session info, the session database and the global
 * Track. The test brings the thread to rest before it checks those places, and a track build
 * repeated at that point must install nothing.
 */
#include "BridgeTestSupport.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeRunRecords.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/BridgeTrackBuild.h"
#include "bridge/BridgeTrackRecords.h"
#include "bridgesim/BridgeHelperServer.h"
#include "bridgesim/BridgeRace.h"
#include "feed/TrackDefinitionServices.h"
#include "session/ModelGlobals.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "support/SessionSettingsIn.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bridgesim;

// The helper's stand-in serves a finished practice and the live race: with "LIVE Run" on the client follows
// the race, starts one new session for it, fills the session and its SessionInfo row from the race's Run
// record, and builds the track model from the track records; the track built again is the same.
TEST(BridgeRunsEndToEnd, TheLiveRunIsFollowedAndItsTrackBuilt)
{
    QTemporaryDir dir;
    BridgeSimOptions options;
    // Port 0 lets the system pick a free port; the client later asks helper.port() for the real
    // one.
    options.port = 0;
    options.race.cars = 4;
    options.race.laps = 20;
    options.race.seed = 3;
    options.practiceMinutes = 5;
    options.speed = 200;
    options.dayLog = dir.filePath(QStringLiteral("timing.log"));
    BridgeHelperServer helper(options);
    ASSERT_TRUE(helper.listen());

    // LiveSessionInfo and Track are globals, so values left by another test could otherwise pass
    // for results of this one.
    ResetSessionInfo();
    Track = TTrackData{};
    BridgeDatabase bridge(dir.filePath(QStringLiteral("Databases")), QDate(2026, 5, 4));
    ASSERT_TRUE(bridge.CreateBridgeTables());
    SessionDatabase session{SessionSettingsIn(dir.path())};
    ASSERT_TRUE(session.OpenSessionDatabase(QStringLiteral("race.abs"), true));
    BridgeThreadDatabases thread1(1, bridge, &session);
    BridgeClient client;
    client.openDayLog(dir.path());
    client.setThreadDatabases(&thread1, nullptr);
    BridgeOptions switches;
    switches.timingBridgeOn = true;
    client.setOptions(switches);

    int cleared = 0;
    int trackInfoComplete = 0;
    int installed = 0;
    const TrackDefinitionServices services;
    // One build serves three callers: the DefineTrack hook, the track records and the
    // trackInfoComplete signal. It counts only calls in which UpdateTrack returns true, so a call
    // that installs nothing leaves the counter alone.
    const auto build = [&] {
        if (UpdateTrack(bridge.displayOdranDB(), client.state(), true, services))
            ++installed;
    };
    BridgeRunHooks hooks;
    // Counts the session starts. The run's values must be filled in after this reset, or the
    // checks of LiveSessionInfo below would find them gone.
    hooks.ClearData = [&] {
        ++cleared;
        ResetSessionInfo();
    };
    hooks.DefineTrack = build;
    BridgeRunRecords runs;
    runs.install(client.dispatcher(), client.state(), hooks);
    BridgeTrackRecords tracks;
    tracks.install(client.dispatcher(), build);
    QObject::connect(&client, &BridgeClient::trackInfoComplete, [&] {
        ++trackInfoComplete;
        build();
    });
    client.messageThread(1).startThread();
    client.connectBridge(BridgeId::Timing, QStringLiteral("127.0.0.1"), helper.port());
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(BridgeId::Timing); }));
    for (const QString &command :
         {BridgeCommands::serverUser(u"pitwall"), BridgeCommands::serverPassword(u"x"),
          BridgeCommands::serverConnect(), BridgeCommands::refresh()})
        client.SendOdranMessage(command, BridgeId::Timing);
    // Waits for the track and the followed run together, since the checks below read the results
    // of both.
    ASSERT_TRUE(
        waitUntil([&] { return trackInfoComplete >= 1 && client.state().activeRunId.load() > 0; }, 120000));
    // Stopping the thread, waiting until it has left its loop and then serving the main thread's
    // queued steps brings the state to rest. Without this order a late step could still change
    // counters and tables while they are compared.
    client.messageThread(1).stopThread();
    ASSERT_TRUE(client.messageThread(1).waitServing(500));
    client.mainThreadCalls().serveFor(0);
    const int installedFirst = installed;
    build(); // a second "TrackInfo Complete."

    EXPECT_EQ(client.state().activeRunId.load(), BridgeRace::liveRun());
    EXPECT_EQ(cleared, 1);
    // The expected values come from the helper's own log. A later Run record with the live id
    // replaces an earlier one, so the comparison is with the last state sent.
    QJsonObject race;
    for (const Record &record : recordsOf(sentLines(options.dayLog)))
        if (record.type == u"Run") {
            const QJsonObject run = QJsonDocument::fromJson(record.json.toUtf8()).object();
            if (run.value(u"Id").toInteger() == BridgeRace::liveRun())
                race = run;
        }
    ASSERT_FALSE(race.isEmpty());
    EXPECT_EQ(LiveSessionInfo.RunName, race.value(u"Name").toString());
    EXPECT_EQ(LiveSessionInfo.SessionCode, race.value(u"Preamble").toString());
    EXPECT_EQ(LiveSessionInfo.RunType, u"R");
    // The venue and the run id the comma records' run record carries (issue 161).
    EXPECT_FALSE(LiveSessionInfo.Venue.isEmpty());
    EXPECT_EQ(LiveSessionInfo.Venue, Track.Venue);
    EXPECT_EQ(LiveSessionInfo.RunId, BridgeRace::liveRun());
    DbTable info = session.connection().table(u"SessionInfo");
    const qint64 idx = info.locate(u"SessionCode", {LiveSessionInfo.SessionCode});
    // An index above 0 means the row was found; the test ends here otherwise, as there would be no
    // row to read.
    ASSERT_GT(idx, 0);
    const DbRow row = info.read(idx);
    EXPECT_EQ(row.value(u"RunName").toString(), race.value(u"Name").toString());
    EXPECT_EQ(row.value(u"RunType").toString(), u"R");
    EXPECT_EQ(row.value(u"StartDateTime").toInt(), LiveSessionInfo.StartDate);

    EXPECT_GE(installedFirst, 1);
    EXPECT_EQ(installed, installedFirst) << "the same records install nothing again";
    EXPECT_FALSE(Track.ControlLine.isEmpty());
    // A lower bound: the track may hold more time lines than there are Loop rows.
    EXPECT_GE(Track.TimeLines.size(), bridge.displayOdranDB().table(u"Loop").count());
    EXPECT_GT(Track.SectionList.size(), 0);
    EXPECT_EQ(linesContaining(dayLogLines(client), QStringLiteral("*** ERROR")), QStringList());
}
