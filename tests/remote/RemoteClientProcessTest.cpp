/*
 * Runs the client program as a child process against a server core in the test process, so
 * commands, replies and files cross a real process border. The first test asks for replies, kills
 * the child in the middle of a command and starts another. The second pushes settings and window
 * state to the child and pulls the child's own back. Replies land in shared records and events in
 * lists while the main thread is pumped, so each check first waits for its record or list to fill.
 */
#include "RemoteClientProcess.h"

#include "FormsRemoteCore.h"
#include "RemoteCoreFixture.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QRegularExpression>

TEST_F(RemoteCoreTest, AClientInAnotherProcessAnswersAndComesBackAsANewSession)
{
    WriteFileBytes(folder.filePath(QStringLiteral("Race.ini")), "[Race]\n");
    ASSERT_NO_THROW(startServer());
    auto child = std::make_unique<ClientProcess>(port, folder.path());
    ASSERT_TRUE(child->started());
    ASSERT_TRUE(PumpUntil([&] { return !serverEvents.connected.isEmpty(); }));
    const int first = clientId();
    EXPECT_EQ(serverEvents.connected.first().second, QStringLiteral("Garage PC"));

    EXPECT_TRUE(RequestAndWait(server, first, NewCommand(QStringLiteral("ping")))->ok);

    auto echoed = std::make_shared<ReplyRecord>();
    server.SendCustom(first, QStringLiteral("echo"),
                      QJsonObject{{QStringLiteral("car"), QStringLiteral("7")}}, Keep(echoed));
    ASSERT_TRUE(PumpUntil([&] { return echoed->calls > 0; }));
    // With no reply the empty object gives a text other than "7", so the check fails instead of
    // reading an empty optional.
    EXPECT_EQ(JsonStr(echoed->reply.value_or(QJsonObject()), QStringLiteral("car")), QStringLiteral("7"));

    auto listed = std::make_shared<ReplyRecord>();
    server.ListDir(first, folder.path(), Keep(listed));
    ASSERT_TRUE(PumpUntil([&] { return listed->calls > 0; }));
    ASSERT_TRUE(listed->ok) << listed->err.toStdString();
    const QJsonArray entries = listed->reply->value(QStringLiteral("entries")).toArray();
    // Holds only while Race.ini is the one entry in the folder, which the child also uses as its
    // own.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(JsonStr(entries.first().toObject(), QStringLiteral("n")), QStringLiteral("Race.ini"));

    // The child's main thread stalls on the command; killed meanwhile, it never answers.
    auto stalled = std::make_shared<ReplyRecord>();
    server.SendCustom(first, QStringLiteral("stall"), std::nullopt, Keep(stalled));
    // Gives the command time to reach the child, so that the kill falls during the stall and not
    // before it.
    PumpFor(200);
    child->kill();
    ASSERT_TRUE(PumpUntil([&] { return stalled->calls > 0; }));
    EXPECT_FALSE(stalled->ok);
    EXPECT_EQ(stalled->err, QStringLiteral("client disconnected"));
    // Awaited on its own: the failed request and the disconnect event are two notices and need not
    // arrive in the same pump.
    ASSERT_TRUE(PumpUntil([&] { return !serverEvents.disconnected.isEmpty(); }));
    EXPECT_EQ(serverEvents.disconnected.first().first, first);

    child = std::make_unique<ClientProcess>(port, folder.path());
    ASSERT_TRUE(child->started());
    // The list keeps the dead session's entry, so the second connection makes it two. The new
    // session takes the next id, and the old one is not used again.
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.connected.size() == 2; }));
    EXPECT_EQ(clientId(), first + 1);
    EXPECT_TRUE(RequestAndWait(server, clientId(), NewCommand(QStringLiteral("ping")))->ok);
}

TEST_F(RemoteCoreTest, SettingsAndTheRunningStateReachAClientInAnotherProcessAndComeBack)
{
    // Both sides have a Race.ini with a different name in it, so the content of a copy tells which
    // side it came from.
    const QTemporaryDir clientFolder;
    WriteFileBytes(folder.filePath(QStringLiteral("Race.ini")), "[Race]\nName=Supporter\n");
    WriteFileBytes(clientFolder.filePath(QStringLiteral("Race.ini")), "[Race]\nName=Garage\n");
    QWidget mainForm;
    mainForm.setObjectName(QStringLiteral("frmMain"));
    QWidget testForm;
    testForm.setObjectName(QStringLiteral("frmTest"));
    testForm.setGeometry(120, 80, 640, 400);
    mainForm.show();
    testForm.show();
    FormsRemoteCore supporter;
    supporter.forms = {&mainForm, &testForm};
    supporter.mainForm = &mainForm;
    supporter.setPort(port);
    supporter.setSecret(SecretWatch::TestSecret);
    supporter.setSettingsFiles({folder.filePath(QStringLiteral("Race.ini"))});
    CoreEvents events;
    events.attach(supporter);
    ASSERT_NO_THROW(supporter.StartServer());
    ClientProcess child(port, clientFolder.path(), clientFolder.filePath(QStringLiteral("Race.ini")));
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(PumpUntil([&] { return !events.connected.isEmpty(); }));
    const int id = events.connected.first().first;
    // Sends a custom command without arguments and pumps until it is answered. A missing reply
    // becomes an empty object, on which the callers' comparisons fail.
    auto ask = [&](const char *name) {
        auto record = std::make_shared<ReplyRecord>();
        supporter.SendCustom(id, QString::fromLatin1(name), std::nullopt, Keep(record));
        EXPECT_TRUE(PumpUntil([&] { return record->calls > 0; }));
        return record->reply.value_or(QJsonObject());
    };

    auto pushed = std::make_shared<ReplyRecord>();
    supporter.PushSettings(id, Keep(pushed));
    ASSERT_TRUE(PumpUntil([&] { return pushed->calls > 0; }));
    EXPECT_TRUE(pushed->ok) << pushed->err.toStdString();
    const QJsonArray names = ask("applied").value(QStringLiteral("names")).toArray();
    ASSERT_EQ(names.size(), 1);
    const QString received = names.first().toString();
    // The client's name with its space turned into an underscore, then a time stamp. The leading
    // slash asks for a path and not a bare file name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/Garage_PC_\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.ini$"))
                    .match(received)
                    .hasMatch())
        << received.toStdString();
    EXPECT_EQ(QFileInfo(received).dir(), QDir(clientFolder.path()));
    EXPECT_EQ(FileBytes(received), FileBytes(folder.filePath(QStringLiteral("Race.ini"))));
    // The push carries window bounds as well as files: these are the four numbers given to
    // testForm above.
    EXPECT_EQ(ask("bounds").value(QStringLiteral("bounds")).toArray(), (QJsonArray{120, 80, 640, 400}));

    auto pulled = std::make_shared<ReplyRecord>();
    supporter.PullSettings(id, QString(), Keep(pulled));
    ASSERT_TRUE(PumpUntil([&] { return pulled->calls > 0; }));
    EXPECT_TRUE(pulled->ok) << pulled->err.toStdString();
    const QStringList copies =
        QDir(folder.path()).entryList({QStringLiteral("Garage_PC_*.ini")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    // The client sends its own Race.ini, which still says Garage: the push added a stamped copy
    // beside it and did not overwrite it.
    EXPECT_EQ(FileBytes(folder.filePath(copies.first())), "[Race]\nName=Garage\n");
    // The settings callback may come before the running state has been applied, so the status line
    // is awaited separately.
    ASSERT_TRUE(
        PumpUntil([&] { return !events.statuses.filter(QStringLiteral("Running state")).isEmpty(); }));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Running state copied from Garage PC: \\d+ set, 0 skipped$"))
            .match(events.statuses.filter(QStringLiteral("Running state")).first())
            .hasMatch());
    // Locals are destroyed in reverse order, `events` before `supporter`, so the core is stopped
    // while its event record still exists.
    supporter.Stop();
}
