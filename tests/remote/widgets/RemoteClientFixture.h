#pragma once

// A client TRemoteSupport carrying out what a server core on 127.0.0.1 sends, with the folder it lets the
// supporter browse.

#include "remote/RemoteCoreFixture.h"
#include "remote/widgets/TRemoteSupport.h"

#include <QWidget>

// A named test window with controls made by name.
struct ClientForm : QWidget
{
    explicit ClientForm(const QString &name)
    {
        setObjectName(name);
        resize(400, 300);
    }

    template <typename T> T *add(const QString &name)
    {
        auto *control = new T(this);
        control->setObjectName(name);
        return control;
    }
};

class RemoteClientTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A command naming component `path` of form `form`.
    static RemoteMessage command(const QString &name, const QString &form = {}, const QString &path = {});
    // Sends the command and waits for its reply; the action has run when it returns, and the events it
    // posted have been delivered.
    std::shared_ptr<ReplyRecord> send(RemoteMessage cmd);
    int clientId() const
    {
        return serverEvents.connected.isEmpty() ? 0 : serverEvents.connected.last().first;
    }

    quint16 port = 0;
    TestRemoteCore server;
    TRemoteSupport client;
    CoreEvents serverEvents;
    QTemporaryDir folder;
};
