/*
 * Tests which command lines are built for the Odran servers and which bridge helper then receives
 * them. The first tests compare the lists from OdranServerCommands, each line paired with its
 * target, without any network. The CommandTargets tests connect a BridgeClient to fake helpers or
 * a plain TCP server, set the switches, send lines and compare what arrived. Switches count at the
 * moment of sending, so the order of setSwitches and SendOdranMessage is part of each case.
 */
#include "bridge/OdranServerCommands.h"

#include "BridgeTestSupport.h"
#include "support/FakeBridgeHelper.h"

#include <QNetworkInterface>
#include <gtest/gtest.h>

namespace {

namespace OSC = OdranServerCommands;
constexpr auto Timing = BridgeId::Timing;
constexpr auto Telemetry = BridgeId::Telemetry;

// The values go in by position: timing address and port, telemetry address and port, user,
// password. Tests blank single fields of this full set.
OdranServerSettings settings()
{
    return {QStringLiteral("10.1.1.1"), QStringLiteral("23232"),   QStringLiteral("10.1.1.2"),
            QStringLiteral("23233"),    QStringLiteral("pitwall"), QStringLiteral("hunter2")};
}

// An empty target stands for a line that is not meant for one bridge alone.
QList<OdranCommand> commands(std::initializer_list<std::pair<const char *, std::optional<BridgeId>>> list)
{
    QList<OdranCommand> result;
    for (const auto &[line, target] : list)
        result.append({QString::fromLatin1(line), target});
    return result;
}

} // namespace

TEST(OdranServerCommands, ConnectSequencesSendEverySettingThatIsNotBlank)
{
    EXPECT_EQ(OSC::connectTimingServer(settings()), commands({{"$ODRANSERVER SERVER 10.1.1.1", Timing},
                                                              {"$ODRANSERVER PORT 23232", Timing},
                                                              {"$ODRANSERVER USER pitwall", Timing},
                                                              {"$ODRANSERVER PASSWORD hunter2", Timing},
                                                              {"$ODRANSERVER CONNECT", Timing},
                                                              {"$CONFIGURATION", Timing}}));
    OdranServerSettings blank = settings();
    // A user of spaces counts as blank too. What remains is address, connect and configuration,
    // sent to the telemetry helper as $ODRANSERVER and to the timing helper as $ODRANSERVER2.
    blank.user = QStringLiteral("   ");
    blank.password.clear();
    blank.port2.clear();
    EXPECT_EQ(OSC::connectTelemetryServer(blank), commands({{"$ODRANSERVER SERVER 10.1.1.2", Telemetry},
                                                            {"$ODRANSERVER CONNECT", Telemetry},
                                                            {"$CONFIGURATION", Telemetry},
                                                            {"$ODRANSERVER2 SERVER 10.1.1.2", Timing},
                                                            {"$ODRANSERVER2 CONNECT", Timing},
                                                            {"$CONFIGURATION", Timing}}));
    // The line break is taken out of the value, so $QUIT stays part of the address and does not
    // become a command of its own.
    blank.address = QStringLiteral("10.1.1.1\r\n$QUIT");
    EXPECT_EQ(OSC::connectTimingServer(blank).first().line,
              QStringLiteral("$ODRANSERVER SERVER 10.1.1.1$QUIT"));
}

TEST(OdranServerCommands, ChangedSettingsReconnectOnlyTheServersSwitchedOn)
{
    // The new user goes out between disconnect and connect. Telemetry is off, so it gets neither
    // of these, but the setting itself has no target.
    EXPECT_EQ(OSC::credentialChanged(QStringLiteral("$ODRANSERVER USER crew"), true, false),
              commands({{"$ODRANSERVER DISCONNECT", Timing},
                        {"$ODRANSERVER USER crew", std::nullopt},
                        {"$ODRANSERVER CONNECT", Timing}}));
    // With the switch off the port is sent alone, without a disconnect or connect.
    EXPECT_EQ(OSC::timingPortChanged(QStringLiteral("24000"), false),
              commands({{"$ODRANSERVER PORT 24000", Timing}}));
    // Both helpers have to learn the telemetry port, the timing helper under $ODRANSERVER2. Only
    // the telemetry helper gets a disconnect, and both connects follow once the two port lines are
    // out.
    EXPECT_EQ(OSC::telemetryPortChanged(QStringLiteral("24001"), true),
              commands({{"$ODRANSERVER DISCONNECT", Telemetry},
                        {"$ODRANSERVER PORT 24001", Telemetry},
                        {"$ODRANSERVER2 PORT 24001", Timing},
                        {"$ODRANSERVER CONNECT", Telemetry},
                        {"$ODRANSERVER2 CONNECT", Timing}}));
    // Leading spaces and letter case do not matter.
    EXPECT_TRUE(OSC::isCredentialLine(QStringLiteral(" $odranserver password x")));
    EXPECT_FALSE(OSC::isCredentialLine(QStringLiteral("$ODRANSERVER2 SERVER x")));
}

// Commands reach only the helpers whose switch is on, and log-ins only helpers on this machine.
class CommandTargets : public ::testing::Test
{
protected:
    void connectBoth(const QString &timingAddress = QStringLiteral("127.0.0.1"))
    {
        client.connectBridge(Timing, timingAddress, timing.port());
        client.connectBridge(Telemetry, QStringLiteral("127.0.0.1"), telemetry.port());
        ASSERT_TRUE(waitUntil([&] { return client.isConnected(Timing) && client.isConnected(Telemetry); }));
    }

    void setSwitches(bool timingOn, bool telemetryOn)
    {
        // Starts from the current options, so everything but the two switches stays as it was.
        BridgeOptions options = client.options();
        options.timingBridgeOn = timingOn;
        options.telemetryBridgeOn = telemetryOn;
        client.setOptions(options);
    }

    // What each helper got, up to a closing heartbeat sent with both switches on.
    QStringList received(FakeBridgeHelper &helper)
    {
        // Lines on one connection arrive in order, so once the heartbeat is in, a command that is
        // absent was really not sent. The heartbeat goes to both helpers and one test calls this
        // twice, hence removeAll. Both switches are left on afterwards.
        setSwitches(true, true);
        client.SendOdranMessage(QStringLiteral("$HEARTBEAT"));
        EXPECT_TRUE(helper.waitForLine(QStringLiteral("^\\$HEARTBEAT$")));
        QStringList lines = helper.receivedLines();
        lines.removeAll(QStringLiteral("$HEARTBEAT"));
        return lines;
    }

    // The helpers are declared before the client, so the client is destroyed first, while they
    // still exist.
    FakeBridgeHelper timing;
    FakeBridgeHelper telemetry;
    BridgeClient client;
};

TEST_F(CommandTargets, ACommandGoesToEachSwitchedOnBridgeOrItsTargetAlone)
{
    connectBoth();
    setSwitches(false, false);
    // With both switches off this line is dropped, not kept: switching on afterwards does not
    // deliver it.
    client.SendOdranMessage(QStringLiteral("$REFRESH"));
    setSwitches(true, true);
    client.SendOdranMessage(QStringLiteral("$DATASETS"), Telemetry);
    setSwitches(true, false);
    client.SendOdranMessage(QStringLiteral("$OBJECTTYPES"));
    EXPECT_EQ(received(timing), QStringList{QStringLiteral("$OBJECTTYPES")});
    EXPECT_EQ(received(telemetry), QStringList{QStringLiteral("$DATASETS")});
}

TEST_F(CommandTargets, AClosedSwitchedOnBridgeIsReconnectedOnlyAfterStartUp)
{
    QList<BridgeId> reconnects;
    QObject::connect(&client, &BridgeClient::reconnectRequested,
                     [&](BridgeId bridge) { reconnects.append(bridge); });
    setSwitches(true, false);
    // Nothing is connected here, so both sends find timing's socket closed. Only the one after
    // OdranConnectionsPending is cleared may ask for a reconnect.
    client.SendOdranMessage(QStringLiteral("$HEARTBEAT"));
    client.OdranConnectionsPending = false;
    client.SendOdranMessage(QStringLiteral("$HEARTBEAT"));
    ASSERT_TRUE(waitUntil([&] { return !reconnects.isEmpty(); }));
    // The condition never holds, so this waits out the 50 ms in which a second, unwanted request
    // could still show up.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(reconnects, QList<BridgeId>{Timing});
}

TEST_F(CommandTargets, ARemoteBridgeGetsNoLogIn)
{
    QHostAddress remote;
    // Any IPv4 address of this machine other than loopback will do: the client has to treat it as
    // remote.
    for (const QHostAddress &address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            remote = address;
    if (remote.isNull())
        GTEST_SKIP() << "no address other than loopback";
    QTcpServer server;
    ASSERT_TRUE(server.listen(remote, 0));
    QTcpSocket *helper = nullptr;
    client.connectBridge(Timing, remote.toString(), server.serverPort());
    // nextPendingConnection() gives null until the client has arrived; after that the socket found
    // is kept and not asked for again. The server owns it.
    ASSERT_TRUE(waitUntil([&] {
        return (helper = helper ? helper : server.nextPendingConnection()) && client.isConnected(Timing);
    }));
    setSwitches(true, false);
    for (const QString &line :
         {QStringLiteral("$ODRANSERVER USER pitwall"), QStringLiteral("$ODRANSERVER PASSWORD hunter2"),
          QStringLiteral("$ODRANSERVER CONNECT")})
        client.SendOdranMessage(line);
    QByteArray got;
    // CONNECT is sent last, so a user or password line would have arrived ahead of it and would
    // break the exact comparison below.
    ASSERT_TRUE(waitUntil([&] {
        got += helper->readAll();
        return got.contains("CONNECT");
    }));
    EXPECT_EQ(got, QByteArray("$ODRANSERVER CONNECT\r\n"));
}
