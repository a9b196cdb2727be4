/*
 * Checks how commands, replies and dialog events are routed, refused, failed or dropped between a
 * server and a client core. ClientCommandsTest plays the server by hand and sends raw JSON to a
 * client core; the RemoteCoreTest cases link two cores, or a server core and a peer played by
 * hand. What matters throughout is which thread is free: nextMessage() pumps the main thread while
 * it waits, whereas receiveMessage() and waitForNoClients() leave its queue untouched. Messages of
 * one link keep their order, so several tests end with a ping whose reply shows that all sent
 * before it has been dealt with.
 */
#include "RemoteCoreFixture.h"

#include <QDeadlineTimer>
#include <QThread>
#include <future>

namespace {

// Tries up to 300 times and then throws, so that a message that never comes fails the test instead
// of hanging it.
QString receiveText(TRemoteSession &session)
{
    QString text;
    for (int step = 0; step < 300; ++step) {
        if (session.Receive(text, RemoteProtocol::FrameMaxLen, 100))
            return text;
    }
    throw RemoteError(QStringLiteral("nothing arrived"));
}

// Text that is not a JSON object comes back as an empty object, so the caller's checks on its
// members fail.
QJsonObject receiveMessage(TRemoteSession &session)
{
    return ParseJsonObject(receiveText(session)).value_or(QJsonObject());
}

// Waits, without running the main thread's work, until the server has no live client left.
bool waitForNoClients(const TRemoteCore &server)
{
    QDeadlineTimer deadline(30000);
    // Sleeping runs no event loop, so whatever the server has queued for the main thread stays
    // queued. The test of a reply caught by Stop() depends on that.
    while (server.ClientCount() > 0 && !deadline.hasExpired())
        QThread::msleep(5);
    // Asked once more, so that a client leaving just at the deadline still counts as gone.
    return server.ClientCount() == 0;
}

// Title and text are fixed because the dialog test compares them; callers vary the kind and the
// handle.
RemoteMessage dialogEvent(const QString &kind, qint64 handle = 12)
{
    return RemoteMessage()
        .set(QStringLiteral("ev"), QStringLiteral("dialog"))
        .set(QStringLiteral("h"), handle)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("title"), QStringLiteral("Open Session"))
        .set(QStringLiteral("text"), QStringLiteral("Overwrite?"));
}

// A server spoken by hand, linked to a client core: the test sends commands as it likes and reads the
// replies the client sends back.
class ClientCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port, so listening has to come before port() is
        // handed to the client.
        listener.listen(QStringLiteral("127.0.0.1"), 0);
        auto served = serveOne(listener, linkOptions(true, rcTls), &creds);
        client.setPort(listener.port());
        client.setSecret(SecretWatch::TestSecret);
        client.setServerHost(QStringLiteral("127.0.0.1"));
        client.setAllowedFolders({folder.path()});
        events.attach(client);
        // Leaves `handled` alone for other names, which is how "x" ends as an unhandled custom
        // command. `args` is dereferenced unchecked, so a "sum" that gets here must carry an
        // object; the row with 7 as its arguments is expected to be turned down earlier.
        client.OnCustomCommand = [](const QString &name, const QJsonObject *args, RemoteMessage &reply,
                                    bool &handled) {
            if (name != u"sum")
                return;
            reply.set(QStringLiteral("sum"),
                      JsonInt(*args, QStringLiteral("a"), 0) + JsonInt(*args, QStringLiteral("b"), 0));
            handled = true;
        };
        client.StartClient();
        server = served.get();
        ASSERT_TRUE(server.authed()) << server.error.toStdString();
    }
    // Work already queued for the main thread is run here, while the members it may refer to still
    // exist.
    void TearDown() override
    {
        client.Stop();
        PumpFor(20);
    }

    // Sends the text unparsed, so that broken JSON can be sent too. The bytes are read as Latin-1,
    // so keep the text to ASCII.
    void send(const char *json) { server.session->Send(QString::fromLatin1(json)); }
    // The client's next message, while the main thread runs its queued work.
    QJsonObject nextMessage()
    {
        // Receiving blocks, so it runs on a thread of its own while the main thread serves the
        // client. If nothing arrives, the exception thrown there comes out of get() below.
        auto received = std::async(std::launch::async, [this] { return receiveMessage(*server.session); });
        PumpUntil([&] { return received.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        const QJsonObject message = received.get();
        SecretWatch::note(JsonStr(message, QStringLiteral("err")));
        return message;
    }

    RemoteListener listener;
    // serveOne is given a pointer to this, so it is declared before `server` and outlives it.
    const TTlsServerCreds creds;
    TestRemoteCore client;
    CoreEvents events;
    LinkEnd server;
    QTemporaryDir folder;
};

} // namespace

TEST_F(ClientCommandsTest, EachCommandIsAnsweredByItsRoute)
{
    struct Case
    {
        const char *command;
        QString err; // empty: ok
        const char *member = nullptr;
        int value = 0;
    } const cases[] = {
        {R"({"t":"cmd","cmd":"ping","id":1})", QString()},
        // Names are exact: only the routing prefixes ignore case.
        {R"({"t":"cmd","cmd":"Ping","id":2})", QStringLiteral("unknown command Ping")},
        {R"({"t":"cmd","cmd":"custom","id":3,"name":"sum","args":{"a":2,"b":3}})", QString(), "sum", 5},
        {R"({"t":"cmd","cmd":"custom","id":4,"name":"x"})", QStringLiteral("unhandled custom command x")},
        {R"({"t":"cmd","cmd":"custom","id":5,"name":"sum","args":7})",
         QStringLiteral("custom command arguments are not an object")},
        {R"({"t":"cmd","cmd":"State.get","id":6})", QStringLiteral("unknown command State.get")},
        {R"({"t":"cmd","cmd":"fs.format","id":7})", QStringLiteral("unknown command fs.format")},
        {R"({"t":"cmd","cmd":"Settings.get","id":8})", QStringLiteral("unknown command Settings.get")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        send(c.command);
        const QJsonObject reply = nextMessage();
        // Taken from the command itself, so that each reply is matched to its own row; value()
        // throws if a row is not valid JSON.
        const int id =
            JsonInt(ParseJsonObject(QString::fromLatin1(c.command)).value(), QStringLiteral("id"), 0);
        EXPECT_EQ(JsonStr(reply, QStringLiteral("t")), QStringLiteral("reply"));
        EXPECT_EQ(JsonInt(reply, QStringLiteral("id"), 0), id);
        EXPECT_EQ(JsonBool(reply, QStringLiteral("ok"), false), c.err.isEmpty());
        EXPECT_EQ(JsonStr(reply, QStringLiteral("err")), c.err);
        // Set in the "sum" row alone, where 2 and 3 must come back as 5.
        if (c.member) {
            EXPECT_EQ(JsonInt(reply, QLatin1String(c.member), 0), c.value);
        }
    }
    // A ping's reply carries nothing of its own.
    send(R"({"t":"cmd","cmd":"ping","id":9})");
    // keys() returns the names sorted, hence this order.
    EXPECT_EQ(nextMessage().keys(),
              (QStringList{QStringLiteral("id"), QStringLiteral("ok"), QStringLiteral("t")}));
}

// Each row switches one flag off, sends one command and switches the flag on again. The rows that
// expect no error show that a flag leaves the other classes alone. "Settings.get" is refused here
// although the command is unknown when the flag is on, so permission is checked before the name is
// looked up.
TEST_F(ClientCommandsTest, EachPermissionFlagRefusesItsOwnClass)
{
    struct Case
    {
        void (TRemoteCore::*flag)(bool);
        const char *command;
        QString err;
    } const cases[] = {
        {&TRemoteCore::setAllowControl, R"({"t":"cmd","cmd":"ping","id":1})",
         QStringLiteral("remote control refused")},
        {&TRemoteCore::setAllowControl, R"({"t":"cmd","cmd":"state.get","id":2})",
         QStringLiteral("remote control refused")},
        {&TRemoteCore::setAllowControl, R"({"t":"cmd","cmd":"fs.drives","id":3})", QString()},
        {&TRemoteCore::setAllowBrowse, R"({"t":"cmd","cmd":"fs.drives","id":4})",
         QStringLiteral("file browsing refused")},
        {&TRemoteCore::setAllowBrowse, R"({"t":"cmd","cmd":"ping","id":5})", QString()},
        {&TRemoteCore::setAllowSettings, R"({"t":"cmd","cmd":"Settings.get","id":6})",
         QStringLiteral("settings transfer refused")},
        {&TRemoteCore::setAllowSettings, R"({"t":"cmd","cmd":"state.put","id":7})",
         QStringLiteral("settings transfer refused")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        (client.*c.flag)(false);
        client.calls.clear();
        send(c.command);
        // The reply has to be in before the flag goes back on, or the command could be judged with
        // the flag already restored.
        const QJsonObject reply = nextMessage();
        (client.*c.flag)(true);
        EXPECT_EQ(JsonBool(reply, QStringLiteral("ok"), false), c.err.isEmpty());
        EXPECT_EQ(JsonStr(reply, QStringLiteral("err")), c.err);
        // A refused "fs.drives" must not carry the list along with its error.
        EXPECT_FALSE(reply.contains(QStringLiteral("drives")) && !c.err.isEmpty());
        // A command refused for control never reaches the window side.
        if (c.err == u"remote control refused") {
            EXPECT_TRUE(client.calls.isEmpty());
        }
    }
}

TEST_F(ClientCommandsTest, OffTheMainThreadCommandsNeedNoMainThreadAndAskOnAuthorizeThroughIt)
{
    // No main-thread work runs while the reply is awaited.
    send(R"({"t":"cmd","cmd":"Settings.get","id":1})");
    // Read on the main thread itself, which is blocked meanwhile: a command that needed that
    // thread would get no reply and receiveText() would throw.
    EXPECT_EQ(JsonStr(receiveMessage(*server.session), QStringLiteral("err")),
              QStringLiteral("unknown command Settings.get"));

    QStringList asked;
    // From here on the client has to ask through the main thread, so replies must be read with
    // nextMessage(); receiveMessage() would block the very thread the handler needs.
    client.OnAuthorize = [&](const QString &command, bool &allow) {
        asked.append(command);
        allow = command != u"fs.list";
    };
    send(R"({"t":"cmd","cmd":"Settings.get","id":2})");
    EXPECT_EQ(JsonStr(nextMessage(), QStringLiteral("err")), QStringLiteral("unknown command Settings.get"));
    send(R"({"t":"cmd","cmd":"fs.list","id":3,"path":"/"})");
    EXPECT_EQ(JsonStr(nextMessage(), QStringLiteral("err")), QStringLiteral("file browsing refused"));
    // Once for control and once for settings.
    send(R"({"t":"cmd","cmd":"state.get","id":4})");
    EXPECT_TRUE(JsonBool(nextMessage(), QStringLiteral("ok"), false));
    // The command with id 1 is missing because it was answered before the handler was set.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Settings.get"), QStringLiteral("fs.list"),
                                  QStringLiteral("state.get"), QStringLiteral("state.get")}));
}

TEST_F(ClientCommandsTest, ACommandWithoutAnIdRunsAndIsNotAnswered)
{
    send(R"({"t":"cmd","cmd":"mark"})");
    // Neither a button's control id nor other kinds of message nor text that is not an object are answered.
    send(R"({"t":"cmd","cmd":"dialog.button","h":5,"id":1})");
    send(R"({"t":"reply","id":1,"ok":true})");
    send(R"({"t":"event","ev":"dialog"})");
    send("[1,2]");
    send("not json");
    // The first reply to arrive has id 9, which shows that none of the messages before it was
    // answered.
    send(R"({"t":"cmd","cmd":"ping","id":9})");
    const QJsonObject reply = nextMessage();
    EXPECT_EQ(JsonInt(reply, QStringLiteral("id"), 0), 9);
    // "mark" ran although it had no id. The button command got as far as its "before" entry, while
    // the reply, the event, the array and the plain text left no entry at all.
    EXPECT_EQ(
        client.calls,
        (QStringList{QStringLiteral("started"), QStringLiteral("before mark"), QStringLiteral("action mark"),
                     QStringLiteral("before dialog.button"), QStringLiteral("before ping")}));
}

TEST_F(RemoteCoreTest, AnActionThatFailsAfterItsReplyIsLogged)
{
    ASSERT_NO_FATAL_FAILURE(link());
    const auto failed = RequestAndWait(server, clientId(), NewCommand(QStringLiteral("fail")));
    // The reply says ok because it is sent before the action runs; the failure shows only in the
    // client's log.
    EXPECT_TRUE(failed->ok);
    EXPECT_TRUE(clientEvents.logs.contains(QStringLiteral("*** Error in fail: the action broke")));
    // The failed action must not end the link or the handling of later commands.
    EXPECT_TRUE(RequestAndWait(server, clientId(), NewCommand(QStringLiteral("ping")))->ok);
}

TEST_F(RemoteCoreTest, APingTravelsAndAllowControlRefusesIt)
{
    ASSERT_NO_FATAL_FAILURE(link());
    const auto ping = RequestAndWait(server, clientId(), NewCommand(QStringLiteral("ping")));
    EXPECT_TRUE(ping->ok);
    EXPECT_TRUE(ping->err.isEmpty());
    ASSERT_TRUE(ping->reply);
    EXPECT_EQ(ping->reply->keys(),
              (QStringList{QStringLiteral("id"), QStringLiteral("ok"), QStringLiteral("t")}));

    // Changed while the link is up: the flag takes effect on the next command without a restart.
    client.setAllowControl(false);
    const auto refused = RequestAndWait(server, clientId(), NewCommand(QStringLiteral("ping")));
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->err, QStringLiteral("remote control refused"));
    EXPECT_EQ(refused->calls, 1);
}

TEST_F(RemoteCoreTest, CustomCommandsTravelWithTheirArguments)
{
    client.OnCustomCommand = [](const QString &name, const QJsonObject *args, RemoteMessage &reply,
                                bool &handled) {
        // Set for every name, so "x" is reported as unhandled. `args` is read only for "double",
        // since "x" is sent without arguments.
        handled = name == u"double";
        if (handled)
            reply.set(QStringLiteral("v"), 2 * JsonInt(*args, QStringLiteral("v"), 0));
    };
    ASSERT_NO_FATAL_FAILURE(link());
    auto doubled = std::make_shared<ReplyRecord>();
    server.SendCustom(clientId(), QStringLiteral("double"), QJsonObject{{QStringLiteral("v"), 21}},
                      Keep(doubled));
    auto unhandled = std::make_shared<ReplyRecord>();
    server.SendCustom(clientId(), QStringLiteral("x"), std::nullopt, Keep(unhandled));
    // Waits for both records, as the second command's outcome is also checked below.
    ASSERT_TRUE(PumpUntil([&] { return doubled->calls && unhandled->calls; }));
    EXPECT_TRUE(doubled->ok);
    EXPECT_EQ(JsonInt(doubled->reply.value(), QStringLiteral("v"), 0), 42);
    EXPECT_EQ(unhandled->err, QStringLiteral("unhandled custom command x"));
}

TEST_F(RemoteCoreTest, RequestsThatCannotBeSentFailAtOnceOrStaySilent)
{
    ASSERT_NO_FATAL_FAILURE(link());
    struct Case
    {
        const char *name;
        // The same call means different things by sender: client id 0 is a broadcast from the
        // server, but from a client it fails like any other id.
        TRemoteCore &sender;
        int clientId;
        QString err; // empty: never called
    } const cases[] = {
        {"unknown client", server, 99, QStringLiteral("client not connected")},
        {"from a client", client, clientId(), QStringLiteral("not in server mode")},
        {"broadcast from a client", client, 0, QStringLiteral("not in server mode")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = std::make_shared<ReplyRecord>();
        c.sender.Request(c.clientId, NewCommand(QStringLiteral("ping")), Keep(outcome));
        // At once, on the caller's thread.
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_FALSE(outcome->ok);
        EXPECT_FALSE(outcome->reply);
        EXPECT_EQ(outcome->err, c.err);
    }

    // A broadcast runs on every client but never calls its procedure; a later ping's reply comes after it.
    auto broadcast = std::make_shared<ReplyRecord>();
    server.Request(0, NewCommand(QStringLiteral("mark")), Keep(broadcast));
    const auto ping = RequestAndWait(server, clientId(), NewCommand(QStringLiteral("ping")));
    EXPECT_TRUE(ping->ok);
    EXPECT_TRUE(client.calls.contains(QStringLiteral("action mark")));
    EXPECT_EQ(broadcast->calls, 0);

    // With no client at all, a broadcast is still silent.
    client.Stop();
    // Until the server has noticed the client's end, the broadcast would still have someone to go
    // to.
    ASSERT_TRUE(PumpUntil([&] { return server.ClientCount() == 0; }));
    server.Request(0, NewCommand(QStringLiteral("ping")), Keep(broadcast));
    EXPECT_EQ(broadcast->calls, 0);
}

TEST_F(RemoteCoreTest, AReplyQueuedAtStopArrivesAsStoppedAndAnUnansweredOneNever)
{
    ASSERT_NO_THROW(startServer());
    LinkEnd peer = dialOne(port, linkOptions(true, rcTls)).get();
    ASSERT_TRUE(peer.authed()) << peer.error.toStdString();
    ASSERT_TRUE(PumpUntil([&] { return !serverEvents.connected.isEmpty(); }));
    auto answered = std::make_shared<ReplyRecord>();
    auto unanswered = std::make_shared<ReplyRecord>();
    server.Request(clientId(), NewCommand(QStringLiteral("ping")), Keep(answered));
    server.Request(clientId(), NewCommand(QStringLiteral("ping")), Keep(unanswered));
    // Reads only the first of the two commands and answers it by its own id, so the second request
    // stays open.
    const QJsonObject command = receiveMessage(*peer.session);
    peer.session->Send(RemoteMessage()
                           .set(QStringLiteral("t"), QStringLiteral("reply"))
                           .set(QStringLiteral("id"), command.value(QStringLiteral("id")))
                           .set(QStringLiteral("ok"), true));
    // The server reads the reply before it sees the end of the connection.
    peer.conn->close();
    ASSERT_TRUE(waitForNoClients(server));
    // The reply has been read but its callback is still waiting for the main thread. Stopping now
    // turns that callback into a failure with "stopped", although the peer had answered ok.
    server.Stop();
    // Delivers what was queued and leaves time for a second or unwanted call to show up in the
    // counts.
    PumpFor(100);
    EXPECT_EQ(answered->calls, 1);
    EXPECT_FALSE(answered->ok);
    EXPECT_FALSE(answered->reply);
    EXPECT_EQ(answered->err, QStringLiteral("stopped"));
    // Contrast the next test, where the main thread is pumped while the server still runs and the
    // open request fails with "client disconnected".
    EXPECT_EQ(unanswered->calls, 0);
}

TEST_F(RemoteCoreTest, ARequestPendingWhenTheClientGoesFailsWithClientDisconnected)
{
    ASSERT_NO_THROW(startServer());
    LinkEnd peer = dialOne(port, linkOptions(true, rcTls)).get();
    ASSERT_TRUE(peer.authed()) << peer.error.toStdString();
    ASSERT_TRUE(PumpUntil([&] { return !serverEvents.connected.isEmpty(); }));
    auto outcome = std::make_shared<ReplyRecord>();
    server.Request(clientId(), NewCommand(QStringLiteral("ping")), Keep(outcome));
    // Once the command has been read, the request is surely under way; closing earlier could race
    // with the sending of it.
    receiveMessage(*peer.session);
    peer.conn->close();
    ASSERT_TRUE(PumpUntil([&] { return outcome->calls > 0; }));
    EXPECT_FALSE(outcome->ok);
    EXPECT_FALSE(outcome->reply);
    EXPECT_EQ(outcome->err, QStringLiteral("client disconnected"));
    ASSERT_TRUE(PumpUntil([&] { return !serverEvents.disconnected.isEmpty(); }));
    EXPECT_EQ(serverEvents.disconnected.first().first, clientId());
}

TEST_F(RemoteCoreTest, DialogEventsReachTheHandlerAndOnlyUntakenFileDialogsTheRemoteDialog)
{
    ASSERT_NO_FATAL_FAILURE(link());
    const int id = clientId();
    // Each dialog is another one: a dialog still open is reported once only.
    struct Case
    {
        const char *name;
        RemoteMessage event;
        bool autoBrowse;
        bool handled;
        qsizetype dialogs; // events the handler saw
        QStringList calls; // what the server's window side was asked
    } const cases[] = {
        {"message", dialogEvent(QStringLiteral("message"), 12), true, false, 1, {}},
        {"file",
         dialogEvent(QStringLiteral("file"), 13),
         true,
         false,
         1,
         {QStringLiteral("remote dialog %1 13").arg(id)}},
        {"file, browsing off", dialogEvent(QStringLiteral("file"), 14), false, false, 1, {}},
        {"file taken by the handler", dialogEvent(QStringLiteral("file"), 15), true, true, 1, {}},
        {"closed",
         RemoteMessage()
             .set(QStringLiteral("ev"), QStringLiteral("dialogClosed"))
             .set(QStringLiteral("h"), 13),
         true,
         false,
         0,
         {QStringLiteral("dialog closed %1 13").arg(id)}},
        {"closed, never reported",
         RemoteMessage()
             .set(QStringLiteral("ev"), QStringLiteral("dialogClosed"))
             .set(QStringLiteral("h"), 99),
         true,
         false,
         0,
         {}},
        {"another event",
         RemoteMessage().set(QStringLiteral("ev"), QStringLiteral("opened")),
         true,
         false,
         0,
         {}},
    };
    // The rows share one link and their order matters: the "closed" row is passed on because the
    // "file" row reported handle 13 before it, whereas 99 was never reported and is dropped. A
    // file dialog gets to the window side only with browsing on and the handler declining it, as
    // for 13 but not for 14 or 15.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setAutoBrowseFiles(c.autoBrowse);
        serverEvents.handleDialogs = c.handled;
        serverEvents.dialogs.clear();
        server.calls.clear();
        client.BroadcastEvent(c.event);
        // Events and replies of one client reach the main thread in the order they came.
        RequestAndWait(server, id, NewCommand(QStringLiteral("ping")));
        ASSERT_EQ(serverEvents.dialogs.size(), c.dialogs);
        if (c.dialogs) {
            const TRemoteDialogInfo &info = serverEvents.dialogs.first();
            EXPECT_EQ(info.ClientId, id);
            // Compared as 64-bit numbers with the handle in the row's own event.
            EXPECT_EQ(info.Handle, JsonInt64(c.event.toObject(), QStringLiteral("h")));
            EXPECT_EQ(info.Title, QStringLiteral("Open Session"));
            EXPECT_EQ(info.Text, QStringLiteral("Overwrite?"));
        }
        EXPECT_EQ(server.calls, c.calls);
    }
}

TEST_F(RemoteCoreTest, AFloodOfDialogReportsOpensAFewAndNoDialogTwice_Issue142)
{
    // The server's clock stands still: nothing is earned back during the flood.
    server.setClock([] { return qint64(0); });
    ASSERT_NO_FATAL_FAILURE(link());
    const int id = clientId();
    // Only the first of these hundred reports counts. The repeats use up none of the burst, or
    // handles 2 and up would find nothing left of it.
    for (int again = 0; again < 100; ++again)
        client.BroadcastEvent(dialogEvent(QStringLiteral("file"), 1));
    // Each dialog is closed straight after its report, so the limit is on how many are reported
    // and not on how many are open: closing gives nothing back.
    for (qint64 handle = 2; handle <= 2000; ++handle) {
        client.BroadcastEvent(dialogEvent(QStringLiteral("file"), handle));
        client.BroadcastEvent(RemoteMessage()
                                  .set(QStringLiteral("ev"), QStringLiteral("dialogClosed"))
                                  .set(QStringLiteral("h"), handle));
    }
    RequestAndWait(server, id, NewCommand(QStringLiteral("ping")));
    QStringList opened;
    for (qint64 handle = 1; handle <= RemoteDialogGate::Burst; ++handle)
        opened.append(QStringLiteral("remote dialog %1 %2").arg(id).arg(handle));
    EXPECT_EQ(server.calls.filter(QStringLiteral("remote dialog")), opened);
    // One less than the burst, as handle 1 is never closed. Handles above the burst were dropped
    // when reported, so their closing is not passed on either.
    EXPECT_EQ(server.calls.filter(QStringLiteral("dialog closed")).size(), RemoteDialogGate::Burst - 1);
    // The whole log is compared: however many reports are dropped in one flood, a single line says
    // so.
    EXPECT_EQ(serverEvents.logs,
              QStringList{QStringLiteral(
                  "server: dialog reports of Pit wall (127.0.0.1) dropped: too many at once")});
}

TEST_F(ClientCommandsTest, APushedSecretIsBlankedBeforeItIsWritten_Issue142)
{
    client.setSettingsFiles({folder.filePath(QStringLiteral("Race.ini"))});
    QStringList applied;
    // Keeps the names the client reports as applied; the test opens the first of them to see what
    // was really written.
    client.OnSettingsApplied = [&](const QStringList &names) { applied = names; };
    // Two values that must not survive, in different sections, and an ordinary one that must.
    const QByteArray pushed = "[Encryption]\nKey=planted\n[RemoteSupport]\nSecret=planted-secret\n"
                              "[Race]\nName=Pushed\n";
    // The temporary that constData() points into lives until send() returns. Base64 keeps the
    // file's content within ASCII, as send() needs.
    send(RemoteMessage()
             .set(QStringLiteral("t"), QStringLiteral("cmd"))
             .set(QStringLiteral("cmd"), QStringLiteral("settings.put"))
             .set(QStringLiteral("id"), 1)
             .set(QStringLiteral("files"),
                  QJsonArray{QJsonObject{{QStringLiteral("n"), QStringLiteral("Race.ini")},
                                         {QStringLiteral("d"), BytesToBase64(pushed)}}})
             .toJson()
             .constData());
    const QJsonObject reply = nextMessage();
    EXPECT_EQ(JsonInt(reply, QStringLiteral("written"), 0), 1)
        << JsonStr(reply, QStringLiteral("err")).toStdString();
    ASSERT_EQ(applied.size(), 1);
    QFile written(applied.first());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The match is exact: both keys keep their lines and lose only their values, and the sections,
    // their order and the race name stay as pushed.
    EXPECT_EQ(written.readAll(), "[Encryption]\nKey=\n[RemoteSupport]\nSecret=\n[Race]\nName=Pushed\n");
}
