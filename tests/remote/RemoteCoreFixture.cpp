/*
 * Runs a server core and a client core inside the test process and records what they report. Their
 * events are delivered while `PumpUntil` processes the main thread's queue, so a test has to pump
 * and must not simply block while it waits. The recorders are attached before either core starts,
 * so the first event is caught too. At the end both cores are stopped before the queue is drained
 * one last time.
 */
#include "RemoteCoreFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// The condition is tested before the deadline, so one that already holds succeeds without
// processing events, and one that comes true in the last round still counts.
bool PumpUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

// The handlers keep `this`, so the recorder must stay in place for as long as the core can raise
// events.
void CoreEvents::attach(TRemoteCore &core)
{
    core.OnStatus = [this](const QString &text) {
        SecretWatch::note(text);
        statuses.append(text);
    };
    core.OnLog = [this](const QString &text) {
        SecretWatch::note(text);
        logs.append(text);
    };
    core.OnClientConnected = [this](int id, const QString &name) { connected.append({id, name}); };
    core.OnClientDisconnected = [this](int id, const QString &name) { disconnected.append({id, name}); };
    core.OnRemoteDialog = [this](const TRemoteDialogInfo &info, bool &handled) {
        dialogs.append(info);
        handled = handleDialogs;
    };
}

// The procedure shares ownership of the record, so a reply that comes after the test stopped
// waiting still has somewhere to go.
TRemoteReplyProc Keep(const std::shared_ptr<ReplyRecord> &record)
{
    return [record](bool ok, const QJsonObject *reply, const QString &err) {
        SecretWatch::note(err);
        ++record->calls;
        record->ok = ok;
        record->reply = reply ? std::optional<QJsonObject>(*reply) : std::nullopt;
        record->err = err;
    };
}

// A timeout fails the test without ending it; the record then still has `calls` 0 and `ok` false.
std::shared_ptr<ReplyRecord> RequestAndWait(TRemoteCore &server, int clientId, RemoteMessage command)
{
    auto record = std::make_shared<ReplyRecord>();
    server.Request(clientId, std::move(command), Keep(record));
    EXPECT_TRUE(PumpUntil([&] { return record->calls > 0; }));
    return record;
}

void RemoteCoreTest::SetUp()
{
    port = FreePort();
    for (TestRemoteCore *core : {&server, &client}) {
        core->setPort(port);
        core->setSecret(SecretWatch::TestSecret);
        core->setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, 200});
    }
    client.setServerHost(QStringLiteral("127.0.0.1"));
    client.setClientName(QStringLiteral("Pit wall"));
    client.setAllowedFolders({folder.path()});
    serverEvents.attach(server);
    clientEvents.attach(client);
}

void RemoteCoreTest::TearDown()
{
    client.Stop();
    server.Stop();
    // Whatever the stops left queued runs here, finding its generation gone.
    PumpFor(20);
}

void RemoteCoreTest::startServer()
{
    server.StartServer();
}

void RemoteCoreTest::startClient(TestRemoteCore &core)
{
    // Compared by count, so a further client is waited for even when others connected before it.
    const qsizetype before = serverEvents.connected.size();
    core.StartClient();
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.connected.size() > before; }));
}

void RemoteCoreTest::link()
{
    ASSERT_NO_THROW(startServer());
    ASSERT_NO_FATAL_FAILURE(startClient(client));
    // The server's event can come before the client's own status, so both are waited for.
    ASSERT_TRUE(PumpUntil([&] { return clientEvents.statuses.contains(QStringLiteral("Connected")); }));
}
