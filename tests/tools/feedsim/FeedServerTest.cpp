#include "feedsim/FeedServer.h"

#include "FeedChecks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

using namespace feedsim;

TEST(FeedServer, ServesTheWholeSessionToAClientAtPace)
{
    SimulationConfig config;
    config.cars = 2;
    config.laps = 1;
    config.cautions = 0;
    config.telemetryRate = 0;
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
