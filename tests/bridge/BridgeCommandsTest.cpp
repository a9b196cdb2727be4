/*
 * Checks the text of the commands for the bridge helper, from the builder functions to the socket.
 * One test compares whole lines, one feeds in arguments with line breaks, and one writes such a
 * command to a fake helper over a local connection to see how many lines arrive. The builders
 * return a line without its end, so whoever sends it adds "\r\n".
 */
#include "bridge/BridgeCommands.h"

#include "support/FakeBridgeHelper.h"

#include <gtest/gtest.h>

namespace BC = BridgeCommands;

TEST(BridgeCommands, BuildsEveryCommandLine)
{
    // Lines are compared whole, so letter case and blanks count: a refresh name goes out in
    // capitals, "lap" becoming LAP. Run id 4294967296 is 2 to the power 32, so a 32-bit parameter
    // would fail here.
    const std::pair<QString, const char *> cases[] = {
        {BC::sleepTime(2), "$SLEEPTIME 2"},
        {BC::serverAddress(u"10.0.0.5"), "$ODRANSERVER SERVER 10.0.0.5"},
        {BC::serverPort(u"23232"), "$ODRANSERVER PORT 23232"},
        {BC::serverUser(u" pit wall "), "$ODRANSERVER USER  pit wall "}, // sent as it stands
        {BC::serverPassword(u"s3cret"), "$ODRANSERVER PASSWORD s3cret"},
        {BC::serverConnect(), "$ODRANSERVER CONNECT"},
        {BC::serverDisconnect(), "$ODRANSERVER DISCONNECT"},
        {BC::autoSeries(true), "$ODRANSERVER AUTOSERIES True"},
        {BC::autoSeries(false), "$ODRANSERVER AUTOSERIES False"},
        {BC::autoSubscribe(), "$ODRANSERVER AUTOSUBSCRIBE True"},
        {BC::dataSet(u"LIVE"), "$ODRANSERVER DATASET LIVE"},
        {BC::runId(4294967296), "$ODRANSERVER RUNID 4294967296"},
        {BC::relayServerAddress(u"10.0.0.6"), "$ODRANSERVER2 SERVER 10.0.0.6"},
        {BC::relayServerPort(u"23233"), "$ODRANSERVER2 PORT 23233"},
        {BC::relayConnect(), "$ODRANSERVER2 CONNECT"},
        {BC::relayDisconnect(), "$ODRANSERVER2 DISCONNECT"},
        {BC::relay(u"CONNECT"), "$ODRANSERVER2 CONNECT"},
        {BC::configuration(), "$CONFIGURATION"},
        {BC::dataSets(), "$DATASETS"},
        {BC::objectTypes(), "$OBJECTTYPES"},
        {BC::heartbeat(), "$HEARTBEAT"},
        {BC::refresh(), "$REFRESH"},
        {BC::refresh(u"TrackTemperature"), "$REFRESH TRACKTEMPERATURE"},
        {BC::refresh(u"lap"), "$REFRESH LAP"},
        {BC::quit(), "$QUIT"},
        {BC::show(), "$SHOW"},
        {BC::hide(), "$HIDE"},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(line, QLatin1String(expected));
}

TEST(BridgeCommands, AnArgumentCannotStartASecondCommand)
{
    const QString dataSet = BC::dataSet(u"LIVE\r\n$QUIT");
    EXPECT_EQ(dataSet, QStringLiteral("$ODRANSERVER DATASET LIVE$QUIT"));

    const QChar nul = QChar::Null;
    const QString hostile = QStringLiteral("a\rb\nc") + nul + QStringLiteral("d");
    for (const QString &line :
         {BC::serverUser(hostile), BC::serverPassword(hostile), BC::serverAddress(hostile),
          BC::serverPort(hostile), BC::relayServerAddress(hostile), BC::relayServerPort(hostile),
          BC::relay(hostile), BC::refresh(hostile)}) {
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n') || line.contains(nul))
            << line.toStdString();
        // CR, LF and NUL are dropped, not replaced by a blank, so the pieces close up to "abcd".
        // Case is ignored because refresh puts its argument in capitals.
        EXPECT_TRUE(line.endsWith(u"abcd", Qt::CaseInsensitive)) << line.toStdString();
    }
    // A tab and outer blanks stay, as they do not end a line.
    EXPECT_EQ(BC::commandArgument(u"  keep\tblanks  "), QStringLiteral("  keep\tblanks  "));
}

TEST(BridgeCommands, AHostileDataSetNameReachesTheHelperAsOneLine)
{
    FakeBridgeHelper helper;
    ASSERT_TRUE(helper.isListening());
    helper.answer(QStringLiteral("^\\$DATASETS$"), {QStringLiteral("*DATASETS=a.b.c.d.List:[]")}, 20);

    QTcpSocket program;
    program.connectToHost(QHostAddress::LocalHost, helper.port());
    ASSERT_TRUE(helper.waitForClient());
    for (const QString &command : {BC::dataSets(), BC::dataSet(u"LIVE\r\n$QUIT"), BC::heartbeat()})
        program.write(command.toUtf8() + "\r\n");
    // The heartbeat is sent last and TCP keeps the order, so once it is in, the lines before it
    // are in too.
    ASSERT_TRUE(helper.waitForLine(QStringLiteral("HEARTBEAT")));
    // Three commands must give three lines. If the "\r\n" inside the data set name survived, the
    // helper would read "$QUIT" as a fourth line of its own.
    EXPECT_EQ(helper.receivedLines(),
              QStringList({QStringLiteral("$DATASETS"), QStringLiteral("$ODRANSERVER DATASET LIVE$QUIT"),
                           QStringLiteral("$HEARTBEAT")}));
    ASSERT_TRUE(waitUntil([&] { return program.canReadLine(); }, 5000));
    EXPECT_EQ(program.readLine(), QByteArray("*DATASETS=a.b.c.d.List:[]\r\n"));
    EXPECT_GE(helper.received().last().ms, helper.received().first().ms);

    helper.closeClient();
    EXPECT_TRUE(waitUntil([&] { return program.state() == QAbstractSocket::UnconnectedState; }, 5000));
}
