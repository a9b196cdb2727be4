#include "feedsim/FeedServer.h"

#include "FeedChecks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace feedsim;

namespace {

// A race of `cars` cars over `laps` laps, without cautions or telemetry.
SimulationConfig plainRace(int cars, int laps)
{
    SimulationConfig config;
    config.cars = cars;
    config.laps = laps;
    config.cautions = 0;
    config.telemetryRate = 0;
    return config;
}

} // namespace

TEST(FeedServer, ServesTheWholeSessionToAClientAtPace)
{
    const SimulationConfig config = plainRace(2, 1);
    const QByteArray expected = generateFeed(config);

    // About four minutes of session at 2000 times real time.
    FeedServer server(config, 2000);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0)) << server.errorString().toStdString();
    int finished = 0;
    QObject::connect(&server, &FeedServer::finished, [&finished] { ++finished; });

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(client.waitForConnected(2000));
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    while (client.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
        received += client.readAll();
    }
    received += client.readAll();
    EXPECT_EQ(finished, 1);
    // Started at connection time: the clock values differ from the fixed-start feed, the shape does not.
    EXPECT_EQ(received.count('\n'), expected.count('\n'));
    EXPECT_TRUE(received.startsWith("$V\xA6"));
    const QString problem = feedchecks::checkFeed(received);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    // Paced: a four-minute session at 2000 times takes a noticeable fraction of a second.
    EXPECT_GT(clock.elapsed(), 50);
}

namespace {

// The feed lines read from `client` while the event loop runs, until `done` holds or ten seconds pass.
QList<QByteArray> readLinesUntil(QTcpSocket &client,
                                 const std::function<bool(const QList<QByteArray> &)> &done)
{
    QByteArray bytes;
    QList<QByteArray> lines;
    QElapsedTimer clock;
    clock.start();
    while (!done(lines) && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        bytes += client.readAll();
        for (qsizetype end = bytes.indexOf("\r\n"); end >= 0; end = bytes.indexOf("\r\n")) {
            lines.append(bytes.left(end));
            bytes.remove(0, end + 2);
        }
    }
    return lines;
}

QByteArray carNumber(const QByteArray &entryLine)
{
    return entryLine.split(FieldSeparator).value(4);
}

} // namespace

// A client that comes while the session runs (a restarted program, a second one) is first sent what the
// session is, as last sent: the version, run, track, timelines and flag, and every car's entry. Then it gets
// the live lines from where the session is, as the first client does.
TEST(FeedServer, AClientJoiningARunningSessionIsFirstSentItsRunTrackAndCars)
{
    const SimulationConfig config = plainRace(3, 5);
    // Five laps of about 40 seconds at 20 times real time: the race is on for ten seconds, far longer than
    // the second client takes to connect.
    FeedServer server(config, 20);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0)) << server.errorString().toStdString();

    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(first.waitForConnected(2000));
    const auto hasGreenCrossing = [](const QList<QByteArray> &lines) {
        return std::any_of(lines.begin(), lines.end(),
                           [](const QByteArray &line) { return line.startsWith("$L"); });
    };
    const QList<QByteArray> opening = readLinesUntil(first, hasGreenCrossing);
    ASSERT_TRUE(hasGreenCrossing(opening));
    QByteArrayList entries;
    QByteArray lastFlag;
    for (const QByteArray &line : opening) {
        if (line.startsWith("$E"))
            entries.append(carNumber(line));
        if (line.startsWith("$F"))
            lastFlag = line;
    }
    ASSERT_EQ(entries.size(), 3);

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(second.waitForConnected(2000));
    const QList<QByteArray> joined =
        readLinesUntil(second, [](const QList<QByteArray> &lines) { return lines.size() > 12; });
    ASSERT_GT(joined.size(), 8);
    QByteArrayList kinds;
    QByteArrayList joinedEntries;
    for (const QByteArray &line : joined.first(8)) {
        kinds.append(line.left(2));
        if (line.startsWith("$E"))
            joinedEntries.append(carNumber(line));
    }
    EXPECT_EQ(kinds, (QByteArrayList{"$V", "$R", "$T", "$U", "$E", "$E", "$E", "$W"}));
    EXPECT_EQ(joinedEntries, entries);
    // The flag as it stands, green by now, not the one the session opened with.
    EXPECT_EQ(joined[8], lastFlag);
    EXPECT_TRUE(lastFlag.contains("\xA6G\xA6")) << lastFlag.toStdString();
    // The first client is not sent the session again.
    const QList<QByteArray> later =
        readLinesUntil(first, [](const QList<QByteArray> &lines) { return lines.size() > 20; });
    EXPECT_TRUE(std::none_of(later.begin(), later.end(),
                             [](const QByteArray &line) { return line.startsWith("$R"); }));
}
