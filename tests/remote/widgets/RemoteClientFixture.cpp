/*
 * Runs a server core and a client TRemoteSupport in one process over loopback, so a test can send
 * a command and look at its effect directly. SetUp waits for the connection because send()
 * addresses its command to clientId(), which is 0 until the server has seen a client.
 */
#include "RemoteClientFixture.h"

#include <QCoreApplication>

void RemoteClientTest::SetUp()
{
    port = FreePort();
    server.setPort(port);
    server.setSecret(SecretWatch::TestSecret);
    // Attached before the start, so the connection that clientId() reads from is recorded.
    serverEvents.attach(server);
    client.setPort(port);
    client.setSecret(SecretWatch::TestSecret);
    client.setServerHost(QStringLiteral("127.0.0.1"));
    client.setClientName(QStringLiteral("Garage PC"));
    client.setAllowedFolders({folder.path()});
    client.setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, 200});
    client.OnLog = [](const QString &text) { SecretWatch::note(text); };
    ASSERT_NO_THROW(server.StartServer());
    ASSERT_NO_THROW(client.StartClient());
    ASSERT_TRUE(PumpUntil([&] { return clientId() != 0; }));
}

void RemoteClientTest::TearDown()
{
    client.Stop();
    server.Stop();
    // Delivers what stopping left queued while both ends still exist.
    PumpFor(20);
}

RemoteMessage RemoteClientTest::command(const QString &name, const QString &form, const QString &path)
{
    RemoteMessage cmd = NewCommand(name);
    if (!form.isEmpty())
        cmd.set(QStringLiteral("f"), form);
    if (!path.isEmpty())
        cmd.set(QStringLiteral("p"), path);
    return cmd;
}

std::shared_ptr<ReplyRecord> RemoteClientTest::send(RemoteMessage cmd)
{
    std::shared_ptr<ReplyRecord> record = RequestAndWait(server, clientId(), std::move(cmd));
    QCoreApplication::processEvents();
    return record;
}
