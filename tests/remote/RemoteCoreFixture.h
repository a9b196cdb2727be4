#pragma once

// Cores on 127.0.0.1 for the tests of remote support's core and commands: a server core and a client core
// linked through the real TLS handshake, and what each reports, every text also shown to SecretWatch.

#include "RemoteTestSupport.h"
#include "TestRemoteCore.h"
#include "support/FreePort.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// Runs the main thread's queued work until `done` holds or `ms` have passed; gives whether it holds.
bool PumpUntil(const std::function<bool()> &done, int ms = 30000);
// Runs the main thread's queued work for `ms`.
void PumpFor(int ms);

// Everything a core reported through its events, in order.
struct CoreEvents
{
    QStringList statuses;
    QStringList logs;
    QList<QPair<int, QString>> connected;
    QList<QPair<int, QString>> disconnected;
    QList<TRemoteDialogInfo> dialogs;
    bool handleDialogs = false;

    void attach(TRemoteCore &core);
};

// What one reply procedure was called with.
struct ReplyRecord
{
    int calls = 0;
    bool ok = false;
    std::optional<QJsonObject> reply;
    QString err;
};
// A reply procedure that keeps its calls in `record`.
TRemoteReplyProc Keep(const std::shared_ptr<ReplyRecord> &record);
// Sends `command` to client `clientId` and waits for its outcome.
std::shared_ptr<ReplyRecord> RequestAndWait(TRemoteCore &server, int clientId, RemoteMessage command);

// A server core and a client core of the test secret, the server on a free port; `link` starts both and
// waits until the client is connected.
class RemoteCoreTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void startServer();
    void startClient(TestRemoteCore &core);
    void link();
    // The id the server gave the client's session at the last connection.
    int clientId() const
    {
        return serverEvents.connected.isEmpty() ? 0 : serverEvents.connected.last().first;
    }

    quint16 port = 0;
    TestRemoteCore server;
    TestRemoteCore client;
    CoreEvents serverEvents;
    CoreEvents clientEvents;
    QTemporaryDir folder;
};
