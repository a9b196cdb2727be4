#pragma once

// A server TRemoteSupport with mirroring on and a recording client core on 127.0.0.1, and the input a user
// gives to widgets, sent as the window system delivers it.

#include "remote/RemoteCoreFixture.h"
#include "remote/widgets/TRemoteSupport.h"

#include <QJsonObject>
#include <gtest/gtest.h>

class QWidget;

[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A client that keeps every window command it is sent and carries out none.
class RecordingCore : public TestRemoteCore
{
public:
    using TestRemoteCore::TestRemoteCore;

    QList<QJsonObject> commands;

protected:
    QString PrepareUI(const QString &Cmd, const QJsonObject &Msg, RemoteMessage &,
                      std::function<void()> &) override
    {
        commands.append(Msg);
        return QStringLiteral("unknown command ") + Cmd;
    }
};

// "cmd p v=... i=... sc=..." for a component command, "cmd f" for a window command.
QString Summary(const QJsonObject &command);

void MouseClick(QWidget *widget);
void KeyClick(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

class RemoteSupportTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts both ends, waits for the client, and takes the first tick (which names the active window).
    void link();
    // What the server sent since the last call, in order: a marker is sent and waited for behind it.
    QStringList sent();

    quint16 port = 0;
    TRemoteSupport support;
    RecordingCore client;
    int connected = 0;
};
