/*
 * Runs a session download against a local TCP server that sends only part of the data, and checks
 * the progress window from start to cancel. The client asks for host and port through scripted
 * dialogs, the window follows the client, and the busy callback records when the live pass is
 * taken and given back.
 */
#include "mainwindow/GetSessionProgress.h"

#include "input/GetSessionClient.h"
#include "input/InputTestSupport.h"
#include "platform/Announcements.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "support/SessionSettingsIn.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The download's progress shows while it runs, and Cancel ends it with the live pass given back: a slow
// server no longer holds the screens until the transfer deadline (issue 145).
TEST(GetSessionProgressTest, Issue145ShowsTheDownloadAndCancelEndsIt)
{
    ResetModelGlobals();
    QTemporaryDir dir;
    SessionDatabase database(SessionSettingsIn(dir.path(), true));
    Announcements announcements;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    GetSessionClient client(database, announcements);
    QList<bool> busy;
    client.setBusy = [&busy](bool on) { busy.append(on); };
    GetSessionProgress progress(client);
    EXPECT_FALSE(progress.isVisible());

    QTcpServer server;
    QTcpSocket *peer = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { peer = server.nextPendingConnection(); });
    // Port 0 lets the system pick a free one, which is then given to the client below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // The answers are used up in the order they are asked for: first the host, then the port.
    dialogs.queueInput(QStringLiteral("127.0.0.1"));
    dialogs.queueInput(QString::number(server.serverPort()));
    client.run();
    // Both ends must be ready: peer is null until the server has accepted, and it is written to
    // below.
    ASSERT_TRUE(waitUntil([&] { return client.isDownloading() && peer; }));
    EXPECT_TRUE(progress.isVisible());
    EXPECT_TRUE(progress.labelText().startsWith(u"Waiting for the session from 127.0.0.1:"));

    peer->write("SIZE:4000\r\n" + QByteArray(1000, 'x'));
    // The bar counts in thousandths: 1000 of 4000 bytes give 250. The SIZE line is not counted.
    ASSERT_TRUE(waitUntil([&] { return progress.value() == 250; }));
    EXPECT_TRUE(progress.labelText().startsWith(u"Get Session - Receiving: 1.000/4.000 KB ("));

    QPushButton *cancel = progress.findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    // Checked without waiting: the cancel takes effect within the click.
    EXPECT_FALSE(client.isDownloading());
    EXPECT_FALSE(progress.isVisible());
    // Taken once and given back once, also when the download is cut short.
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    EXPECT_TRUE(announcements.texts().first().startsWith(u"Get Session Aborted @ "));
    ResetModelGlobals();
}
