/*
 * Drives a BridgeHelperServer through a LineClient and checks the lines it answers with: log-in,
 * choice of run, refresh bursts, pacing, the limit to one client and the faults it makes on
 * request. Served starts the server and joins the client to it; a test then sends commands and
 * waits for lines. The client's list of lines grows through a whole test, so several checks pass a
 * start index to look only at what came after an earlier step.
 */
#include "bridgesim/BridgeHelperServer.h"

#include "LineClient.h"
#include "bridge/BridgeLines.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bridgesim;

namespace {

// The base options of the tests here; a test that needs more changes its own copy before it makes
// a Served.
BridgeSimOptions smallRace()
{
    BridgeSimOptions options;
    // Port 0 lets the system pick a free port, which Served asks the server for, so no fixed port
    // has to be free.
    options.port = 0;
    options.race.cars = 4;
    options.race.laps = 4;
    options.race.cautions = 0;
    options.race.telemetryRate = 0;
    options.practiceMinutes = 5;
    options.speed = 100;
    return options;
}

// A running server with one client joined to it. The client tries only if the server listens, so
// asserting connected covers both steps and has to come before the first command. The server is
// declared first and therefore destroyed last, after its client.
struct Served
{
    explicit Served(const BridgeSimOptions &options = smallRace())
        : server(options)
    {
        listening = server.listen();
        connected = listening && client.connectTo(server.port());
    }

    BridgeHelperServer server;
    LineClient client;
    bool listening = false;
    bool connected = false;
};

} // namespace

// CONNECT with a user name alone is refused. The password is then sent without repeating the name,
// so the server has to keep the name across the refusal for the second CONNECT to succeed.
TEST(BridgeHelperServer, LogsInOnlyWithAUserNameAndAPassword)
{
    Served served;
    ASSERT_TRUE(served.connected) << served.server.errorString().toStdString();
    LineClient &client = served.client;
    ASSERT_TRUE(client.waitForLine("*OdranStatus=Connection Status"));

    client.send("$ODRANSERVER USER pitwall");
    client.send("$ODRANSERVER CONNECT");
    ASSERT_TRUE(client.waitForLine("Log-in refused"));
    // Marks where the refused attempt ends; the checks of the second attempt start here, so lines
    // of the first cannot satisfy them.
    const qsizetype refused = client.lines.size();
    EXPECT_GE(client.indexOf("*OdranStatus=Connecting"), 0);
    EXPECT_EQ(client.indexOf("RECEIVING"), -1);
    EXPECT_TRUE(client.lines.last().endsWith("*OdranStatus=Connection Status"));

    client.send("$ODRANSERVER PASSWORD hunter2");
    client.send("$ODRANSERVER CONNECT");
    ASSERT_TRUE(client.waitForLine("*OdranStatus=RECEIVING", 10000, refused));
    EXPECT_GE(client.indexOf("*activeRunId=812", refused), 0);
    client.send("$CONFIGURATION");
    ASSERT_TRUE(client.waitForLine("*OdranUSER=pitwall"));
    // The race follows the log-in.
    ASSERT_TRUE(client.waitForLine("+GaskornSchema.Types.HeartBeat:{\"TimeOfDay\":"));

    client.send("$ODRANSERVER DISCONNECT");
    ASSERT_TRUE(client.waitForLine("*OdranStatus=Disconnected"));
    // Goes through the whole exchange, the answer to $CONFIGURATION included: the password must
    // not come back in it.
    for (const QByteArray &line : client.lines)
        EXPECT_FALSE(line.contains("hunter2"));
}

TEST(BridgeHelperServer, FollowsTheRunItIsToldAndListsDataSetsAndTypes)
{
    Served served;
    ASSERT_TRUE(served.connected);
    LineClient &client = served.client;
    // Asked while the log-in is under way, the data sets wait for it.
    client.logIn();
    client.send("$DATASETS");
    client.send("$OBJECTTYPES");
    // The data sets were asked for before the types, so their answer is expected in the list by
    // the time the types arrive.
    ASSERT_TRUE(client.waitForLine("*OBJECTTYPES=GaskornSchema.HeartBeat"));
    EXPECT_LT(client.indexOf("*OdranStatus=RECEIVING"), client.indexOf("*DATASETS="));

    const QString dataSets = QString::fromUtf8(client.lines[client.indexOf("*DATASETS=")]);
    // Read with the program's own parsers, in the order they build on each other: cut the line
    // from its first star, split it into key and value, then cut the JSON out of the value.
    const BridgeStatusLine status = readStatusLine(fromFirstStar(dataSets));
    ASSERT_EQ(status.key, BridgeStatusKey::DataSets);
    const QJsonDocument sets = QJsonDocument::fromJson(cutCollectionJson(status.value).toUtf8());
    ASSERT_TRUE(sets.isArray());
    EXPECT_EQ(sets.array().first()[QLatin1String("Code")].toString(), QStringLiteral("LIVE"));

    const QString lap = QString::fromUtf8(client.lines[client.indexOf("*OBJECTTYPES=GaskornSchema.Lap")]);
    // The schema name has to come off: a value beginning "GaskornSchema.Lap" gives "Lap".
    EXPECT_EQ(cutObjectTypeName(readStatusLine(lap).value), u"Lap");

    ASSERT_TRUE(client.waitForLine("+GaskornSchema.Types.Run:"));
    client.send("$ODRANSERVER RUNID 811");
    ASSERT_TRUE(client.waitForLine("*activeRunId=811"));
    client.send("$REFRESH RUN");
    ASSERT_TRUE(client.waitForLine("#Comment REFRESH COMPLETE"));
    // Refreshed records begin with "*" and live ones with "+", so the live run record waited for
    // above cannot satisfy this check.
    EXPECT_GE(client.indexOf("*GaskornSchema.Types.Run:{\"Active\":false"), 0);
    EXPECT_GE(client.indexOf("\"Id\":812"), 0);
}

TEST(BridgeHelperServer, RefreshesInBurstsWhoseCountsMatchTheirRecords)
{
    BridgeSimOptions options = smallRace();
    options.speed = 400;
    Served served(options);
    ASSERT_TRUE(served.connected);
    LineClient &client = served.client;
    client.logIn();
    // Let the race run a while, then ask for everything and for the track alone.
    ASSERT_TRUE(client.waitForLine("Types.Lap:"));
    client.send("$REFRESH");
    client.send("$REFRESH TRACKINFO");
    ASSERT_TRUE(client.waitForLine("#Comment REFRESH COMPLETE"));
    ASSERT_TRUE(
        client.waitForLine("TrackInfo Complete.", 20000, client.indexOf("#Comment REFRESH COMPLETE")));

    qsizetype refreshes = 0;
    QByteArrayList kinds;
    // Takes each "Sending" comment as the start of a burst and counts the refreshed records up to
    // the matching "sent" comment. Live records begin with "+" and are not counted if they fall in
    // between.
    for (qsizetype i = 0; i < client.lines.size(); ++i) {
        const QByteArray &line = client.lines[i];
        const qsizetype sending = line.indexOf("#Comment Sending ");
        if (sending < 0)
            continue;
        // The marker is 17 characters long and the last character is the full stop: "#Comment
        // Sending 1 Tracks." leaves "1 Tracks", so the count is 1 and the end to look for is
        // "#Comment Tracks sent".
        const QByteArrayList words = line.mid(sending + 17).chopped(1).split(' ');
        ASSERT_EQ(words.size(), 2) << line.constData();
        const int total = words[0].toInt();
        const QByteArray end = "#Comment " + words[1] + " sent";
        qsizetype records = 0;
        qsizetype j = i + 1;
        for (; j < client.lines.size() && client.lines[j] != end; ++j)
            records += client.lines[j].startsWith("*GaskornSchema.Types.") ? 1 : 0;
        ASSERT_LT(j, client.lines.size()) << "no end for " << line.constData();
        EXPECT_EQ(records, total) << line.constData();
        kinds.append(words[1]);
        refreshes += words[1] == "Laps" ? 1 : 0;
    }
    // Only the full refresh sends laps; a second burst of them would mean the track refresh sent
    // more than the track.
    EXPECT_EQ(refreshes, 1);
    for (const char *kind :
         {"Runs", "Loops", "Sections", "Competitors", "Laps", "LineCrossings", "SectionTimes"})
        EXPECT_TRUE(kinds.contains(kind)) << kind;
    // The track alone: its seven kinds, then the track comment.
    EXPECT_EQ(kinds.mid(kinds.size() - 7), QByteArrayList({"Tracks", "Loops", "Segments", "Sections",
                                                           "Sequences", "TrackIndexes", "TrackSolutions"}));
}

TEST(BridgeHelperServer, PacesItsOutputBySleepTime)
{
    Served served;
    ASSERT_TRUE(served.connected);
    LineClient &client = served.client;
    client.logIn();
    ASSERT_TRUE(client.waitForLine("*OdranStatus=RECEIVING"));

    // One refresh of the track: how long it takes and how many lines it sends.
    const auto refresh = [&](const QByteArray &sleep, qsizetype &lines) {
        // The second call must not be satisfied by the lines of the first, so both the wait and
        // the count start here. A timeout gives -1, which the ASSERT_GE after the call turns into
        // a failure.
        const qsizetype from = client.lines.size();
        client.send("$SLEEPTIME " + sleep);
        client.send("$REFRESH TRACKINFO");
        QElapsedTimer clock;
        clock.start();
        if (!client.waitForLine("TrackSolutions sent", 10000, from))
            return qint64(-1);
        lines = client.indexOf("TrackSolutions sent", from) - client.indexOf("Sending 1 Tracks.", from);
        return clock.elapsed();
    };
    qsizetype lines = 0;
    const qint64 fast = refresh("0", lines);
    ASSERT_GE(fast, 0);
    const qint64 paced = refresh("10", lines);
    ASSERT_GE(paced, 0);
    // Enough lines for the pauses to outweigh the tolerance below: 41 lines ask for at least 41 *
    // 10 - 100 = 310 ms.
    EXPECT_GT(lines, 40);
    // A pause after each line, of which a late step of the helper's timer may take up to 100 ms at once.
    EXPECT_GE(paced, lines * 10 - 100);
    EXPECT_LT(fast, paced);
}

TEST(BridgeHelperServer, ServesOneClientAndDropsOverlongCommands)
{
    QTemporaryDir dir;
    BridgeSimOptions options = smallRace();
    options.commandLog = dir.filePath("commands.log");
    Served served(options);
    ASSERT_TRUE(served.connected);

    LineClient second;
    // The second client does get a connection, but the server has to close it within five seconds
    // while the first one stays served.
    ASSERT_TRUE(second.connectTo(served.server.port()));
    EXPECT_TRUE(second.waitUntil([&] { return !second.isConnected(); }, 5000));

    LineClient &client = served.client;
    // The log-in after the overlong command must still work, and none of its text may turn up in
    // the command log.
    client.send(QByteArray(100 * 1024, 'x'));
    client.logIn();
    client.send("$CONFIGURATION");
    ASSERT_TRUE(client.waitForLine("*OdranUSER=pitwall"));
    ASSERT_TRUE(client.waitForLine("*OdranStatus=RECEIVING"));

    QFile log(options.commandLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray commands = log.readAll();
    EXPECT_TRUE(commands.contains("$ODRANSERVER PASSWORD ********\n"));
    EXPECT_FALSE(commands.contains("hunter2"));
    EXPECT_FALSE(commands.contains("xxxx"));
}

TEST(BridgeHelperServer, MisbehavesOnRequest)
{
    BridgeSimOptions options = smallRace();
    options.faults.unknownTypeEvery = 5;
    options.faults.dropAfter = 1;
    Served served(options);
    ASSERT_TRUE(served.connected);
    served.client.logIn();
    ASSERT_TRUE(served.client.waitForLine("+GaskornSchema.Types.MarshalPost:{\"Id\":5}"));
    // Dropped after a second; the next client finds the helper still logged in.
    ASSERT_TRUE(served.client.waitUntil([&] { return !served.client.isConnected(); }, 5000));
    LineClient again;
    ASSERT_TRUE(again.connectTo(served.server.port()));
    ASSERT_TRUE(again.waitForLine("*OdranStatus=RECEIVING"));

    // Silent three seconds after the client connected: the log-in answers well before that on a loaded
    // machine too; the wait past it is timed from after the connection, so the helper's clock is ahead.
    options.faults = {};
    options.faults.silentAfter = 3;
    Served silent(options);
    ASSERT_TRUE(silent.connected);
    QElapsedTimer connected;
    connected.start();
    silent.client.logIn();
    ASSERT_TRUE(silent.client.waitForLine("*OdranStatus=RECEIVING"));
    // A slow log-in must not give a negative sleep: after 3300 ms the difference is -200, and 0 is
    // used instead.
    QThread::msleep(std::max<qint64>(0, 3100 - connected.elapsed()));
    // What the helper wrote before falling silent may still be on its way on a loaded machine: counted once
    // half a second passes without a line. A helper that goes on writing fails here instead of hanging.
    qsizetype heard = -1;
    // No list has -1 lines, so at least one round runs. Forty rounds of 500 ms make the 20 s of
    // the message.
    for (int round = 0; heard != silent.client.lines.size(); ++round) {
        ASSERT_LT(round, 40) << "the helper still writes 20 s after it was to fall silent";
        heard = silent.client.lines.size();
        silent.client.waitUntil([] { return false; }, 500);
    }
    // Silence has to cover answers to commands as well as the race, and the connection must stay
    // open through it.
    silent.client.send("$CONFIGURATION");
    silent.client.waitUntil([] { return false; }, 500);
    EXPECT_EQ(silent.client.lines.size(), heard);
    EXPECT_TRUE(silent.client.isConnected());
}
