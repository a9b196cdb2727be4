/*
 * Runs a real input thread against two local feed servers and checks that the editor's connection
 * can move it from one to the other. The settings go to a temporary folder through the global
 * SettingsFileBase, which is put back at the end.
 */
#include "common/DataFolder.h"
#include "input/InputBuffer.h"
#include "input/InputTestSupport.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "platform/IniFile.h"
#include "setup/editor/SetupConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The port is known only once the server listens, so listen() has to come first.
FeedEndpoint endpointOf(const LocalFeedServer &feed)
{
    return {QStringLiteral("127.0.0.1"), QString::number(feed.server.serverPort())};
}

TEST(InputThreadConnectionTest, MovingTheFeedClosesTheOldServerAndStoresBothServers)
{
    QTemporaryDir dir;
    const QString settingsBase = SettingsFileBase;
    SettingsFileBase = dir.filePath(QStringLiteral("main"));
    LocalFeedServer first;
    LocalFeedServer second;
    ASSERT_TRUE(first.listen());
    ASSERT_TRUE(second.listen());
    RawLog log{QStringLiteral("Pellumo"), QStringLiteral("0.1.0"), dir.path() + u'/', dir.path() + u'/'};
    InputBuffer buffer;
    InputThread thread(first.settings(), log, buffer, 20);
    // The connection gets a function that yields the thread, not the thread itself, so it can also
    // cope with there being none.
    const std::unique_ptr<SetupConnection> connection = InputThreadConnection([&thread] { return &thread; });
    thread.resume();
    ASSERT_TRUE(waitUntil([&] { return thread.connectionState().connected; }));
    EXPECT_EQ(connection->endpoint(), endpointOf(first));

    ASSERT_TRUE(connection->moveTo(endpointOf(second)));
    // The connected flag may still stem from the first server, so a client at the second one is
    // awaited too.
    ASSERT_TRUE(waitUntil([&] { return !second.clients.isEmpty() && thread.connectionState().connected; }));
    EXPECT_TRUE(waitUntil([&] {
        return first.clients.first()->state() == QAbstractSocket::UnconnectedState;
    })) << "the first server is no longer read";
    // The closed client stays in the list; a second entry would mean the thread had come back.
    EXPECT_EQ(first.clients.size(), 1);
    EXPECT_EQ(connection->endpoint(), endpointOf(second));

    const IniFile settings(SettingsFileBase + QStringLiteral(".ini"));
    // The servers trade places: the new one becomes primary and the one just left is kept as
    // secondary.
    EXPECT_EQ(settings.readString(QStringLiteral("Primary"), QStringLiteral("Port")),
              endpointOf(second).port);
    EXPECT_EQ(settings.readString(QStringLiteral("Secondary"), QStringLiteral("Port")),
              endpointOf(first).port);
    thread.stop();
    SettingsFileBase = settingsBase;
}

TEST(InputThreadConnectionTest, WithoutAnInputThreadThereIsNoEndpoint)
{
    const std::unique_ptr<SetupConnection> connection = InputThreadConnection([] { return nullptr; });
    EXPECT_FALSE(connection->endpoint());
    // With no thread to move, any endpoint is accepted and the call reports success.
    EXPECT_TRUE(connection->moveTo({QStringLiteral("1.2.3.4"), QStringLiteral("1")}));
}

} // namespace
