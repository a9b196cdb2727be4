/*
 * Runs both output servers on real loopback sockets, first through settings read from an ini file
 * and then through settings built by hand. The settings are a plain value: a test changes its copy
 * and has to hand it to `apply` again before the servers act on it, while `statusTick` works from
 * what was applied last. Port "0" lets the system pick a free port, so a client has to ask the
 * listening server for the real one. The log of recent lines is shared state, and the failure
 * counts are taken from it.
 */
#include "input/OutputServers.h"

#include "InputTestSupport.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(OutputServersTest, SettingsComeFromTheBridgeSectionWithBothServersOffByDefault)
{
    QTemporaryDir dir;
    // The folder is new and nothing has been written yet, so the first read finds no key and shows
    // the defaults.
    IniFile ini(dir.filePath(QStringLiteral("settings.ini")), IniFile::Mode::InMemory);
    const OutputServerSettings defaults = OutputServerSettings::read(ini);
    EXPECT_FALSE(defaults.zekloOn);
    EXPECT_FALSE(defaults.rmonOn);
    EXPECT_EQ(defaults.zekloPort, u"50003");
    EXPECT_EQ(defaults.rmonPort, u"50001");
    EXPECT_EQ(defaults.rmonAddress, u"0.0.0.0");
    EXPECT_EQ(defaults.refreshSeconds, 30);
    EXPECT_TRUE(defaults.zeklo.completedLap);
    EXPECT_FALSE(defaults.zeklo.entry);
    EXPECT_FALSE(defaults.zeklo.heartbeat);
    EXPECT_TRUE(defaults.rmon.racePosition);

    const QString section = QStringLiteral("frmOdranModule");
    ini.writeString(section, QStringLiteral("ckZeklo"), QStringLiteral("1"));
    ini.writeString(section, QStringLiteral("edtZekloServerIP"), QStringLiteral("127.0.0.1"));
    ini.writeString(section, QStringLiteral("edtZekloServerPort"), QStringLiteral("0"));
    ini.writeString(section, QStringLiteral("ckH"), QStringLiteral("1"));
    ini.writeString(section, QStringLiteral("ckeRMONG"), QStringLiteral("0"));
    // A negative interval becomes 0 and does not fall back to the default of 30.
    ini.writeString(section, QStringLiteral("edtRefreshInterval"), QStringLiteral("-4"));
    const OutputServerSettings read = OutputServerSettings::read(ini);
    EXPECT_TRUE(read.zekloOn);
    EXPECT_TRUE(read.zeklo.heartbeat);
    EXPECT_FALSE(read.rmon.racePosition);
    EXPECT_EQ(read.refreshSeconds, 0);

    // Switched on, the server listens where the settings say; the status check restarts one that stopped
    // and stops one switched off.
    OutputServers servers;
    servers.apply(read);
    ASSERT_TRUE(servers.zeklo().server().isListening());
    EXPECT_FALSE(servers.rmon().server().isListening());
    // This stops the server without going through `apply`, so the applied settings still have it
    // on and the next tick starts it again.
    servers.zeklo().server().toggle(false, {}, {});
    servers.statusTick();
    EXPECT_TRUE(servers.zeklo().server().isListening());
    OutputServerSettings off = read;
    off.zekloOn = false;
    // No tick follows, so `apply` alone has to stop the server.
    servers.apply(off);
    EXPECT_FALSE(servers.zeklo().server().isListening());
}

TEST(OutputServersTest, Issue140_ANewClientGetsTheBannerStampedLast)
{
    OutputServerSettings settings;
    settings.rmonOn = settings.zekloOn = true;
    settings.rmonAddress = settings.zekloAddress = QStringLiteral("127.0.0.1");
    settings.rmonPort = settings.zekloPort = QStringLiteral("0");
    OutputServers servers;
    servers.apply(settings);
    // The stamp is set before a client connects because the greeting carries it. Hour 9 stays one
    // digit, while minute 5 and second 7 are padded to 05 and 07.
    servers.stampBanners(QDateTime(QDate(2026, 5, 4), QTime(9, 5, 7)));
    const struct
    {
        LineServer &server;
        QByteArray banner;
    } cases[] = {{servers.rmon().server(), "dAZAR Server - 2026-05-04 9:05:07\r\n"},
                 {servers.zeklo().server(), "Zembrit Zeklo Server -2026-05-04 9:05:07\r\n"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(c.server.isListening());
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, c.server.serverPort());
        QByteArray received;
        // TCP may deliver the greeting in pieces, so the bytes are gathered until they end with
        // it; whatever comes before it is accepted.
        EXPECT_TRUE(waitUntil([&] {
            received += client.readAll();
            return received.endsWith(c.banner);
        })) << received.constData();
    }
}

TEST(OutputServersTest, Issue140_APortTakenByAnotherProgramIsLoggedOnceWhileTheStatusTickRetries)
{
    // Both listeners keep their ports occupied, which makes the server's own attempt to listen
    // there fail.
    QTcpServer first;
    QTcpServer second;
    ASSERT_TRUE(first.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(second.listen(QHostAddress::LocalHost, 0));
    const auto failures = [](const QTcpServer &holder) {
        return LogFile()
            .recentLines()
            .filter(QStringLiteral("*** Error in Zembrit Zeklo Server: cannot listen on 127.0.0.1:%1")
                        .arg(holder.serverPort()))
            .size();
    };
    // Lines left by earlier tests would otherwise be counted too.
    LogFile().clearRecentLines();
    OutputServerSettings settings;
    settings.zekloOn = true;
    settings.zekloAddress = QStringLiteral("127.0.0.1");
    settings.zekloPort = QString::number(first.serverPort());
    OutputServers servers;
    servers.apply(settings);
    // With the attempt in `apply`, the port is refused again and again, yet the count below stays
    // at 1.
    for (int tick = 0; tick < 3; ++tick)
        servers.statusTick();
    EXPECT_FALSE(servers.zeklo().server().isListening());
    EXPECT_EQ(failures(first), 1);

    // Another port is named in its turn; once the server has listened, a new failure is named again.
    settings.zekloPort = QString::number(second.serverPort());
    servers.apply(settings);
    servers.statusTick();
    EXPECT_EQ(failures(second), 1);
    // Closing the holder frees the port, so the next tick gets it.
    second.close();
    servers.statusTick();
    ASSERT_TRUE(servers.zeklo().server().isListening());
    settings.zekloPort = QString::number(first.serverPort());
    servers.apply(settings);
    servers.statusTick();
    // One line from the first round plus one for this round, though both `apply` and the tick met
    // the occupied port.
    EXPECT_EQ(failures(first), 2);
}
