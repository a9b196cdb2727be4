/*
 * Drives the remote-support menu of a real main window, with scripted answers in place of dialogs
 * and real connections over loopback. A test usually writes the settings file, calls
 * InitRemoteSupport to build the menu and read that file, and then triggers an item by its tag.
 * Results are read from the dialog texts, the menu captions, the recent log lines and the files
 * left in the temporary folders. Answers must be queued before the click that asks for them, and
 * network results must be waited for with PumpUntil.
 */
#include "remote/widgets/RemoteSupportMenu.h"

#include "common/DataFolder.h"
#include "mainwindow/MainWindowDataFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"
#include "remote/RemoteClientProcess.h"
#include "remote/RemoteCoreFixture.h"
#include "remote/RemoteSupportFile.h"
#include "remote/widgets/TRemoteSupport.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>
#include <sys/stat.h>

namespace {

[[maybe_unused]] void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A main window over a temporary data folder, its remote-support menu over an object of its own, and a
// client core with a settings file of its own.
class RemoteSupportMenuTest : public ::testing::Test
{
protected:
    RemoteSupportMenuTest()
    {
        support.setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, 200});
        // The log is shared by the whole process, so lines from an earlier test would otherwise
        // match the searches here.
        LogFile().clearRecentLines();
    }
    ~RemoteSupportMenuTest() override
    {
        // Both ends are stopped before the events are pumped, and the clients are deleted only
        // after that, so an event still queued for a client finds it alive.
        for (TestRemoteCore *client : clients)
            client->Stop();
        menu.Stop();
        PumpFor(20);
        qDeleteAll(clients);
    }

    // "RemoteSupport.ini" with these keys.
    void saveRemoteSettings(const QString &secret, const QString &host = {}, int ofPort = -1) const
    {
        // A negative port stands for the fixture's own free port. A test passes another number to
        // put a bad one in the file.
        QString text = QStringLiteral("[RemoteSupport]\nPort=%1\n").arg(ofPort < 0 ? port : ofPort);
        // An empty secret or host leaves its key out altogether, which is the case where the menu
        // has to ask.
        if (!secret.isEmpty())
            text += QStringLiteral("Secret=") + secret + u'\n';
        if (!host.isEmpty())
            text += QStringLiteral("Host=") + host + u'\n';
        WriteFileBytes(RemoteSupportMenu::settingsFileName(), text.toUtf8());
    }
    // A client connected to the server, with a settings file of the same name in its own folder.
    TestRemoteCore &connectClient(QTemporaryDir &folder)
    {
        auto *client = new TestRemoteCore;
        // Added to the list before anything can fail, so the destructor stops and deletes it in
        // any case; the caller gets only a reference.
        clients.append(client);
        client->setPort(port);
        client->setSecret(SecretWatch::TestSecret);
        client->setServerHost(QStringLiteral("127.0.0.1"));
        client->setSettingsFiles({folder.filePath(QFileInfo(main.mainSettingsFile()).fileName())});
        // The wait is for a rise above the present count, so a second client is waited for as
        // well: from 1 to 2, not merely above 0.
        const int before = support.ClientCount();
        client->StartClient();
        EXPECT_TRUE(PumpUntil([&] { return support.ClientCount() > before; }));
        return *client;
    }
    QStringList messages() const { return dialogs.texts(); }

    // The order of the members matters. The data folder must be in place before the main window is
    // made, the dialogs must exist before the scope that installs them, and the menu holds
    // references to main and support. Destruction runs the other way round, so the menu goes
    // before what it refers to.
    MainWindowDataFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope dialogsScope{dialogs};
    quint16 port = FreePort();
    TfrmMain main;
    TRemoteSupport support;
    RemoteSupportMenu menu{main, support};
    QList<TestRemoteCore *> clients;
};

} // namespace

TEST_F(RemoteSupportMenuTest, TheHelpMenuHoldsTheItemsInOrder)
{
    menu.InitRemoteSupport();
    ASSERT_TRUE(menu.submenu());
    // The submenu is appended to Help, after the items already there.
    EXPECT_EQ(main.menu(QStringLiteral("mnuHelp"))->actions().last(), menu.submenu()->menuAction());
    QStringList captions;
    for (const QAction *action : menu.submenu()->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Start as Support Server (listen for clients)"),
                                     QStringLiteral("Start as Client (connect to support server)"),
                                     QStringLiteral("Stop"), QStringLiteral("-"),
                                     QStringLiteral("Push my settings to client"),
                                     QStringLiteral("Pull settings from client")}));
    // InitRemoteSupport also tells the support object which file a push or pull is about.
    EXPECT_EQ(support.SettingsFiles(), QStringList{main.mainSettingsFile()});
}

TEST_F(RemoteSupportMenuTest, ASavedSecretAndHostStartTheClientWithoutAsking)
{
    saveRemoteSettings(SecretWatch::TestSecret, QStringLiteral("127.0.0.1"));
    menu.InitRemoteSupport();
    menu.item(RemoteSupportMenu::ClientTag)->trigger();
    // No server listens on this port, so the mode tells only that the client was started, not that
    // it is connected.
    EXPECT_EQ(support.Mode(), rmClient);
    // Mirroring belongs to the server role; a client start leaves it off.
    EXPECT_FALSE(support.Mirroring());
    EXPECT_EQ(messages(), QStringList());
}

TEST_F(RemoteSupportMenuTest, CancellingAQuestionWritesNothingAndStartsNothing)
{
    menu.InitRemoteSupport();
    // A queued nullopt is a cancelled input. The server start stops at its first question, the
    // secret.
    dialogs.queueInput(std::nullopt);
    menu.RemoteSupportMenuClick(RemoteSupportMenu::ServerTag);
    // Here the secret is answered and the host cancelled, which makes three questions in all.
    dialogs.queueInput(SecretWatch::TestSecret);
    dialogs.queueInput(std::nullopt);
    menu.RemoteSupportMenuClick(RemoteSupportMenu::ClientTag);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Shared secret (at least 12 characters)"),
                                       QStringLiteral("Shared secret (at least 12 characters)"),
                                       QStringLiteral("Support server host name or IP address")}));
    EXPECT_EQ(support.Mode(), rmOff);
    // The secret typed before the cancelled host must not have been saved: settings are written
    // only when all questions are answered.
    EXPECT_FALSE(QFileInfo::exists(RemoteSupportMenu::settingsFileName()));
}

TEST_F(RemoteSupportMenuTest, TheSettingsFileIsTheOwnersAloneAndTheLogNeverHoldsTheSecret)
{
    // 70000 is above the highest port, 65535, so the menu falls back to 7655 and logs the rejected
    // number. There is no secret in the file either, so the server start below asks for one.
    saveRemoteSettings({}, {}, 70000);
    menu.InitRemoteSupport();
    EXPECT_EQ(support.Port(), 7655);
    // Replaces the fallback, which might be in use on this machine, with the free port that the
    // clients dial.
    support.setPort(port);
    dialogs.queueInput(SecretWatch::TestSecret);
    menu.RemoteSupportMenuClick(RemoteSupportMenu::ServerTag);
    EXPECT_EQ(support.Mode(), rmServer);
    EXPECT_TRUE(support.Mirroring());
    QTemporaryDir clientFolder;
    // A good connection comes first, so the log searched below covers a successful opening as well
    // as a refused one.
    connectClient(clientFolder);
    support.Stop();
    // A client that offers the wrong secret is refused and logged.
    support.StartServer();
    // A local client rather than connectClient, which would wait for a connection that is not
    // going to be made.
    TestRemoteCore wrong;
    wrong.setPort(port);
    wrong.setSecret(SecretWatch::OtherSecret);
    wrong.setServerHost(QStringLiteral("127.0.0.1"));
    wrong.StartClient();
    // The proofs take a slow key derivation on both ends: waited for, however busy the machine.
    EXPECT_TRUE(
        PumpUntil([] { return LogFile().recentLines().join(u'\n').contains(u"authentication failed"); }));
    wrong.Stop();

    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(RemoteSupportMenu::settingsFileName()).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permissions; 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The file does hold the secret, so its absence from the log is not merely due to it never
    // having been stored.
    EXPECT_NE(FileBytes(RemoteSupportMenu::settingsFileName()).indexOf(SecretWatch::TestSecret.toUtf8()), -1);
    const QStringList log = LogFile().recentLines();
    // The constructor emptied the log, so the rejected port is the first line of this test.
    EXPECT_TRUE(log.first().contains(QStringLiteral("port 70000"))) << log.first().toStdString();
    // More than one line proves that the connections were logged too and that the loop below has
    // something to check.
    EXPECT_GT(log.size(), 1);
    for (const QString &line : log)
        for (const QString &secret : {SecretWatch::TestSecret, SecretWatch::OtherSecret})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

TEST_F(RemoteSupportMenuTest, PushReachesOnlyTheFirstClient)
{
    saveRemoteSettings(SecretWatch::TestSecret);
    // The push needs a file with content to send; its bytes do not matter here.
    WriteFileBytes(main.mainSettingsFile(), "[Primary]\nPort=1\n");
    menu.InitRemoteSupport();
    menu.RemoteSupportMenuClick(RemoteSupportMenu::PushTag);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("No client is connected.")});
    // Cleared so that the wait after the second push cannot be satisfied by this first message.
    dialogs.clear();

    menu.RemoteSupportMenuClick(RemoteSupportMenu::ServerTag);
    QTemporaryDir first;
    QTemporaryDir second;
    connectClient(first);
    connectClient(second);
    menu.RemoteSupportMenuClick(RemoteSupportMenu::PushTag);
    // The message appears only after the client has answered, so the folders can be counted from
    // then on.
    ASSERT_TRUE(PumpUntil([&] { return !messages().isEmpty(); }));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Settings sent.")});
    // Both folders started empty, since connectClient only names a settings file and does not
    // create it. The one file is therefore the received copy.
    EXPECT_EQ(QDir(first.path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(QDir(second.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(RemoteSupportMenuTest, TheCaptionShowsTheStatusAndTheCountOnlyWhileServing)
{
    menu.InitRemoteSupport();
    // A status before any client event makes the count item.
    menu.RemoteSupportStatus(QStringLiteral("Disconnected"));
    // The item is made by the status call above, though no client has ever connected, and stays
    // hidden while nothing is served.
    ASSERT_TRUE(menu.item(RemoteSupportMenu::IndicatorTag));
    EXPECT_FALSE(menu.item(RemoteSupportMenu::IndicatorTag)->isVisible());
    EXPECT_EQ(main.menuBar()->actions().last(), menu.item(RemoteSupportMenu::IndicatorTag));

    saveRemoteSettings(SecretWatch::TestSecret);
    // The settings were saved after the first call, so a second one is needed to read the secret
    // and port.
    menu.InitRemoteSupport();
    menu.RemoteSupportMenuClick(RemoteSupportMenu::ServerTag);
    // The caption follows a status event from the server, which needs the event loop to run.
    PumpFor(20);
    EXPECT_EQ(menu.submenu()->title(), QStringLiteral("Remote Support (Listening on port %1)").arg(port));
    QTemporaryDir clientFolder;
    connectClient(clientFolder);
    // The count reaches the menu through an event of its own, so it may lag behind the ClientCount
    // that connectClient waited for.
    ASSERT_TRUE(PumpUntil([&] {
        return menu.item(RemoteSupportMenu::IndicatorTag)->text() == QStringLiteral("Remote clients: 1");
    }));
    // The same action is checked again after the stop, which shows that it is hidden and not
    // replaced.
    QAction *indicator = menu.item(RemoteSupportMenu::IndicatorTag);
    EXPECT_TRUE(indicator->isVisible());
    // Disabled because it is a display in the menu bar and not something to click.
    EXPECT_FALSE(indicator->isEnabled());

    // Stop also turns mirroring off, which the server start had turned on.
    menu.RemoteSupportMenuClick(RemoteSupportMenu::StopTag);
    EXPECT_FALSE(support.Mirroring());
    menu.RemoteSupportStatus(QStringLiteral("Stopped"));
    EXPECT_FALSE(indicator->isVisible());
}

TEST_F(RemoteSupportMenuTest, AReceivedFileIsLoadedOrItsFailureNamed)
{
    const QString received = QDir(DataFolder).filePath(QStringLiteral("Garage_PC_2026-12-14_081500.ini"));
    WriteFileBytes(received, "[Encryption]\nKey=\n");
    // An empty list must stay silent: three calls are made, but only two messages are expected.
    menu.RemoteSupportApplied({});
    menu.RemoteSupportApplied({received});
    // Adds a participant whose load function throws, so the next load of the same file fails after
    // it succeeded a moment ago.
    main.settingsParticipants().parts.append(
        {QStringLiteral("Broken"), {}, [](const IniFile &) { throw std::runtime_error("bad section"); }});
    menu.RemoteSupportApplied({received});
    // A success names the file alone, while a failure gives the full path and the text of the
    // exception, so the user can find the file that was kept but not loaded.
    EXPECT_EQ(
        messages(),
        (QStringList{QStringLiteral("Settings received from remote support were saved as "
                                    "Garage_PC_2026-12-14_081500.ini and loaded. Your own settings file "
                                    "was not changed."),
                     QStringLiteral("Settings were saved as ") + received +
                         QStringLiteral(" but could not be loaded (bad section).")}));
}

// The supporter's own remote-support items are never repeated at the client (a mirrored Pull made the
// client answer "Pull failed: not in server mode"), and a pull, which loads the client's settings and windows
// into the supporter's running program, starts only when the supporter confirms it.
TEST_F(RemoteSupportMenuTest, OwnItemsStayHereAndAPullStartsOnlyWhenConfirmed_Issue141)
{
    saveRemoteSettings(SecretWatch::TestSecret);
    menu.InitRemoteSupport();
    menu.RemoteSupportMenuClick(RemoteSupportMenu::ServerTag);
    ASSERT_EQ(support.Mode(), rmServer);
    // The submenu's own action is included, since opening it is also an action that mirroring
    // could repeat at the client.
    for (int tag : {RemoteSupportMenu::PullTag, RemoteSupportMenu::PushTag, RemoteSupportMenu::StopTag,
                    RemoteSupportMenu::SubmenuTag})
        EXPECT_FALSE(support.ForwardAllowed(menu.item(tag))) << tag;
    // An ordinary menu item is still forwarded, so the refusals above are not caused by mirroring
    // being off.
    EXPECT_TRUE(support.ForwardAllowed(main.menuItem(QStringLiteral("mnuRefresh"))));

    QTemporaryDir clientFolder;
    TestRemoteCore &client = connectClient(clientFolder);
    // The pull reads this file at the client, so it must exist before the request.
    WriteFileBytes(client.SettingsFiles().first(), "[Primary]\nPort=1\n");
    // Received copies carry a date after the name, as in Garage_PC_2026-12-14_081500.ini, and the
    // "_20" in the pattern finds them.
    const auto received = [] {
        return QDir(DataFolder).entryList({QStringLiteral("*_20*.ini")}, QDir::Files);
    };
    // The first pull is declined. Queued before the click, because the question is asked while the
    // click is being handled.
    dialogs.queueButton(Dialogs::Button::No);
    menu.RemoteSupportMenuClick(RemoteSupportMenu::PullTag);
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions().first().buttons, Dialogs::Button::Yes | Dialogs::Button::No);
    // Nothing signals that a declined pull did not start, so this allows a fixed time in which a
    // file could have arrived.
    PumpFor(200);
    EXPECT_TRUE(received().isEmpty());

    // Removes the first question and its text, so the counting below starts from zero.
    dialogs.clear();
    dialogs.queueButton(Dialogs::Button::Yes);
    menu.RemoteSupportMenuClick(RemoteSupportMenu::PullTag);
    // The confirmation is itself the first text; the second reports the outcome of the pull.
    ASSERT_TRUE(PumpUntil([&] { return messages().size() > 1; }));
    EXPECT_EQ(received().size(), 1);
    EXPECT_TRUE(messages().last().endsWith(u" and loaded. Your own settings file was not changed."))
        << messages().last().toStdString();
}

TEST_F(RemoteSupportMenuTest, TheMainWindowPushesItsSettingsToAClientInAnotherProcess)
{
    saveRemoteSettings(SecretWatch::TestSecret);
    // Several sections and values, so the byte comparison at the end covers more than a single
    // line.
    WriteFileBytes(main.mainSettingsFile(), "[Primary]\nAddr=127.0.0.1\nPort=1\n[Colors]\nTitle=255\n");
    menu.InitRemoteSupport();
    menu.item(RemoteSupportMenu::ServerTag)->trigger();
    QTemporaryDir clientFolder;
    // Received files land beside the client's own file of the same name.
    ClientProcess child(port, clientFolder.path(),
                        clientFolder.filePath(QFileInfo(main.mainSettingsFile()).fileName()));
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(PumpUntil([&] {
        // The count item may not exist until the first client event, hence the null check inside
        // the poll.
        const QAction *indicator = menu.item(RemoteSupportMenu::IndicatorTag);
        return indicator && indicator->text() == QStringLiteral("Remote clients: 1");
    }));

    // Triggered as an action, so the connection from the menu item to its handler is covered and
    // not only the handler.
    menu.item(RemoteSupportMenu::PushTag)->trigger();
    ASSERT_TRUE(PumpUntil([&] { return !messages().isEmpty(); }));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Settings sent.")});
    // The child's folder started empty, so the single .ini file in it is the received copy.
    const QStringList copies = QDir(clientFolder.path()).entryList({QStringLiteral("*.ini")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    // The copy must match byte for byte: the file is passed on as it stands and not parsed and
    // written again.
    EXPECT_EQ(FileBytes(clientFolder.filePath(copies.first())), FileBytes(main.mainSettingsFile()));
}

// A client refused for guessing logged "client: connection closed", as for any network fault, and its menu
// said "Disconnected".
TEST_F(RemoteSupportMenuTest, ARefusedClientsMenuAndLogNameTheRefusalAndTheNextAttempt_Issue178)
{
    // A server whose clock stands still, and wrong secrets from this address until it must wait.
    TestRemoteCore server;
    server.setPort(port);
    server.setSecret(SecretWatch::TestSecret);
    // With the clock fixed at 0, the wait imposed on this address cannot run out, however slow the
    // test machine is.
    server.setClock([] { return qint64(0); });
    ASSERT_NO_THROW(server.StartServer());
    // The bound is inclusive, so there is one failure more than the free ones: if FreeFailures
    // were 5, this would dial 6 times. get() waits for each attempt to end, so the failures are
    // counted before the next one.
    for (int i = 0; i <= RemoteProofThrottle::FreeFailures; ++i)
        dialOne(port, linkOptions(true, rcTls, SecretWatch::OtherSecret)).get();

    // This client has the right secret and is refused all the same, because the refusal goes by
    // address.
    saveRemoteSettings(SecretWatch::TestSecret, QStringLiteral("127.0.0.1"));
    menu.InitRemoteSupport();
    menu.RemoteSupportMenuClick(RemoteSupportMenu::ClientTag);
    // The time of the next attempt depends on the clock, so only its shape is matched. The anchors
    // make sure that nothing else is in the caption.
    const QRegularExpression caption(
        QStringLiteral(R"(^Remote Support \(Refused by the server: wrong secrets came from this address; )"
                       R"(next attempt at \d\d:\d\d:\d\d\)$)"));
    EXPECT_TRUE(PumpUntil([&] { return caption.match(menu.submenu()->title()).hasMatch(); }))
        << menu.submenu()->title().toStdString();
    // Anchored only at the end, since a log line may carry a prefix before this text.
    const QRegularExpression logLine(QStringLiteral(
        R"(Remote support: client: the server refused the opening \(wrong secrets came from this address\); )"
        R"(next attempt in 1 s \(at \d\d:\d\d:\d\d\)$)"));
    EXPECT_TRUE(PumpUntil([&] {
        const QStringList lines = LogFile().recentLines();
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString &line) { return logLine.match(line).hasMatch(); });
    })) << LogFile().recentLines().join(u'\n').toStdString();
    // The client is stopped first; otherwise it would see the server vanish and go on trying to
    // connect. The local server also ends before the fixture does.
    menu.Stop();
    server.Stop();
}

// The client kept its ticket in memory only, so the program started again showed none.
TEST_F(RemoteSupportMenuTest, TheClientKeepsItsTicketBesideTheSecret_Issue185)
{
    TestRemoteCore server;
    server.setPort(port);
    server.setSecret(SecretWatch::TestSecret);
    ASSERT_NO_THROW(server.StartServer());
    saveRemoteSettings(SecretWatch::TestSecret, QStringLiteral("127.0.0.1"));
    const QString file = RemoteSupportMenu::settingsFileName();
    // The last run's ticket, which this run of the server does not hold.
    const RemoteSupportFile::KeptTicket last{
        QStringLiteral("127.0.0.1:%1").arg(port),
        RemoteTicket{QByteArray(RemoteProtocol::TicketIdBytes, '\x5a'), QByteArray(32, '\xc3')},
        QDateTime::currentDateTimeUtc()};
    // Written before InitRemoteSupport, as a file left by an earlier run would be. It adds the
    // ticket to the settings already saved there.
    RemoteSupportFile::WriteTicket(file, last);

    menu.InitRemoteSupport();
    menu.item(RemoteSupportMenu::ClientTag)->trigger();
    // The start saves the settings, the ticket kept; the session's then takes its place.
    std::optional<RemoteSupportFile::KeptTicket> kept;
    // Neither a missing ticket nor the old one ends the wait; only a ticket with a new id does,
    // and the session with the server supplies that.
    ASSERT_TRUE(PumpUntil([&] {
        kept = RemoteSupportFile::ReadTicket(file);
        return kept && kept->ticket.id != last.ticket.id;
    }));
    const QByteArray bytes = FileBytes(file);
    // Storing a ticket rewrites part of the file, so the secret and port are checked to have
    // survived it.
    EXPECT_TRUE(bytes.contains(QByteArray("Secret=" + SecretWatch::TestSecret.toUtf8())))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(QStringLiteral("Port=%1").arg(port).toUtf8())) << bytes.toStdString();
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    // The file now holds the ticket's key as well as the secret, and must still be readable by its
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Stopped before the log is read, so the lines about ending the session are searched too.
    menu.Stop();
    for (const QString &line : LogFile().recentLines())
        for (const QByteArray &part : {kept->ticket.id, kept->ticket.key})
            EXPECT_FALSE(line.contains(QString::fromLatin1(part.toHex()), Qt::CaseInsensitive))
                << line.toStdString();
}
