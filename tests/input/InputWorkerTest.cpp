#include "InputTestSupport.h"
#include "input/InputBuffer.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "platform/TextLog.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A feed server on 127.0.0.1 and an input thread connected to it with a fast watchdog.
class InputWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(feed.listen());
        log.setSession({QStringLiteral("Indy"), QStringLiteral("Speedway"), QStringLiteral("Race"),
                        QStringLiteral("R1"), QStringLiteral("Cup"), QStringLiteral("G")});
        LogFile().clearRecentLines();
    }

    void start(int idleTimeout = 10)
    {
        thread = std::make_unique<InputThread>(feed.settings(idleTimeout), log, buffer, 20);
        QObject::connect(&thread->worker(), &InputWorker::linesReceived, &feed.server,
                         [this] { received.append(thread->worker().takeReceivedLines()); });
        thread->resume();
    }

    QByteArray bufferBytes()
    {
        InputBuffer::Lock lock(buffer);
        return lock.bytes();
    }

    bool logged(const QString &text)
    {
        for (const QString &line : LogFile().recentLines())
            if (line.contains(text))
                return true;
        return false;
    }

    QTemporaryDir dir;
    LocalFeedServer feed;
    QList<QTcpSocket *> &clients = feed.clients;
    RawLog log{QStringLiteral("Pellumo"), QStringLiteral("0.1.0"), dir.path() + u'/', dir.path() + u'/'};
    InputBuffer buffer;
    std::unique_ptr<InputThread> thread;
    QList<QByteArray> received;
};

TEST_F(InputWorkerTest, EveryLineReachesTheLogTheBufferAndTheRelayByteForByte)
{
    start();
    ASSERT_TRUE(waitUntil([this] { return !clients.isEmpty(); }));
    const QList<QByteArray> segments = {"$A\xA6x\r", "\n$B\xE9\xFF", "\xA6y\nz\r\n$C\r\n", "$D"};
    for (const QByteArray &segment : segments) {
        clients[0]->write(segment);
        clients[0]->flush();
        QThread::msleep(5);
    }
    const QList<QByteArray> lines = {"$A\xA6x\r\n", "$B\xE9\xFF\xA6y\nz\r\n", "$C\r\n"};
    ASSERT_TRUE(waitUntil([this] { return received.size() == 3; }));
    EXPECT_EQ(received, lines);
    EXPECT_EQ(bufferBytes(), lines.join());
    EXPECT_TRUE(thread->connectionState().connected);
    EXPECT_TRUE(thread->connectionState().lastDataTime.isValid());

    const QByteArray raw = FileBytes(log.fileName());
    EXPECT_TRUE(raw.startsWith("*** New Session - Indy (R1) (127.0.0.1:"));
    const qsizetype connected = raw.indexOf("Connected (127.0.0.1:");
    ASSERT_GT(connected, raw.indexOf("Start Log (127.0.0.1:"));
    EXPECT_TRUE(raw.endsWith(lines.join())) << raw.constData();
}

TEST_F(InputWorkerTest, ALineCutOffByADisconnectIsDroppedNotGluedToTheNextConnection)
{
    start();
    ASSERT_TRUE(waitUntil([this] { return !clients.isEmpty(); }));
    clients[0]->write("$A\r\n$B half");
    clients[0]->flush();
    ASSERT_TRUE(waitUntil([this] { return received.size() == 1; }));
    clients[0]->disconnectFromHost();
    ASSERT_TRUE(waitUntil([this] { return clients.size() == 2; }));
    clients[1]->write("$C\r\n");
    ASSERT_TRUE(waitUntil([this] { return received.size() == 2; }));
    EXPECT_EQ(bufferBytes(), "$A\r\n$C\r\n");
    EXPECT_TRUE(logged(QStringLiteral("7 bytes dropped")));
    EXPECT_TRUE(FileBytes(log.fileName()).contains("Closed (127.0.0.1:"));
}

TEST_F(InputWorkerTest, ASilentConnectionIsClosedAndOpenedAgain)
{
    start(2);
    ASSERT_TRUE(waitUntil([this] { return !clients.isEmpty(); }));
    clients[0]->write("$A\r\n");
    ASSERT_TRUE(waitUntil([this] { return clients.size() == 2; }));
    EXPECT_TRUE(logged(QStringLiteral(" - no data for 5 seconds  - Indy - Race (R1) @")));
}

TEST_F(InputWorkerTest, ARefusedServerGetsANewAttemptEveryCycle)
{
    feed.server.close();
    start();
    const QString name = dir.path() + u"/Indy(Speedway)-Race_(R1)_" +
                         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + u".log";
    ASSERT_TRUE(waitUntil([&name] { return FileBytes(name).count("Start Log (") >= 3; }));
    EXPECT_FALSE(thread->connectionState().connected);
}

TEST_F(InputWorkerTest, APausedWorkerLeavesTheLinesInTheSocketUntilResumed)
{
    start();
    ASSERT_TRUE(waitUntil([this] { return !clients.isEmpty() && thread->connectionState().connected; }));
    thread->suspend();
    clients[0]->write("$A\r\n");
    clients[0]->flush();
    EXPECT_FALSE(waitUntil([this] { return !received.isEmpty(); }, 200));
    thread->resume();
    ASSERT_TRUE(waitUntil([this] { return received.size() == 1; }));
    EXPECT_EQ(bufferBytes(), "$A\r\n");
}

TEST_F(InputWorkerTest, StoppingClosesTheConnectionFromTheWorkersThread)
{
    start();
    ASSERT_TRUE(waitUntil([this] { return !clients.isEmpty() && thread->connectionState().connected; }));
    thread->stop();
    EXPECT_FALSE(thread->connectionState().connected);
    EXPECT_TRUE(waitUntil([this] { return clients[0]->state() == QAbstractSocket::UnconnectedState; }));
}

// While nothing is decoded (a modal window holds the passes off) the raw log still takes every line as it
// arrives, the buffer keeps to its limit, and the decoder gets every line once the passes run again.
TEST_F(InputWorkerTest, Issue141_EveryLineIsLoggedAsItArrivesWhileNothingIsDecoded)
{
    QByteArray sent;
    for (int i = 0; sent.size() < 2 * 1024 * 1024; ++i)
        sent += "$T\xA6" + QByteArray::number(i) + '\xA6' + QByteArray(60, 'x') + "\r\n";
    start();
    ASSERT_TRUE(waitUntil([this] { return !clients.isEmpty() && thread->connectionState().connected; }));
    clients[0]->write(sent);
    ASSERT_TRUE(waitUntil([&] { return FileBytes(log.fileName()).endsWith(sent); }, 30000))
        << FileBytes(log.fileName()).size() << " bytes logged of " << sent.size();
    EXPECT_LE(buffer.size(), InputWorker::BufferLimit);

    QByteArray decoded;
    ASSERT_TRUE(waitUntil(
        [&] {
            InputBuffer::Lock lock(buffer);
            decoded += lock.bytes();
            lock.bytes().clear();
            return decoded.size() >= sent.size();
        },
        30000))
        << decoded.size() << " bytes decoded of " << sent.size() << " relayed " << received.join().size();
    EXPECT_TRUE(decoded == sent);
}

TEST_F(InputWorkerTest, Issue131_ABurstWhileNothingIsDecodedHoldsBoundedMemoryAndLosesNoLine)
{
    QByteArray sent;
    for (int i = 0; sent.size() < 24 * 1024 * 1024; ++i)
        sent += "$T\xA6" + QByteArray::number(i) + '\xA6' + QByteArray(90, 'x') + "\r\n";
    // The server sends its burst in a fraction of a second and then says nothing, which the watchdog would
    // rightly take for a silent feed: its wait is made longer than the test.
    start(5000);
    ASSERT_TRUE(waitUntil([this] { return !clients.isEmpty() && thread->connectionState().connected; }));
    // The relay's lines are taken only when the test says so, as a busy GUI thread would.
    QObject::disconnect(&thread->worker(), &InputWorker::linesReceived, nullptr, nullptr);
    QObject::connect(&thread->worker(), &InputWorker::linesReceived, &feed.server, [] {});
    qsizetype written = 0;
    qsizetype mostBuffered = 0;
    QByteArray decoded;
    QByteArray relayed;
    // One turn of the server, which writes as fast as TCP lets it, and of the GUI thread's consumers.
    const auto turn = [&](bool decode, bool relay) {
        if (written < sent.size() && clients[0]->bytesToWrite() < (1 << 20)) {
            const qsizetype piece = qMin<qsizetype>(1 << 20, sent.size() - written);
            clients[0]->write(sent.mid(written, piece));
            written += piece;
        }
        mostBuffered = qMax(mostBuffered, buffer.size());
        if (decode) {
            InputBuffer::Lock lock(buffer);
            decoded += lock.bytes();
            lock.bytes().clear();
        }
        if (relay)
            relayed += thread->worker().takeReceivedLines().join();
    };

    // Nothing decoded (a Get Session download holds the passes off), then nothing relayed (a long pass).
    waitUntil(
        [&] {
            turn(false, false);
            return false;
        },
        1500);
    EXPECT_LE(mostBuffered, InputWorker::BufferLimit + 100);
    waitUntil(
        [&] {
            turn(true, false);
            return false;
        },
        1500);
    // The raw log goes on with the burst past what the buffer and the relay hold: it is written as the lines
    // arrive.
    EXPECT_TRUE(waitUntil(
        [&] {
            turn(true, false);
            return QFileInfo(log.fileName()).size() >
                   2 * (InputWorker::BufferLimit + InputWorker::RelayLimit);
        },
        30000));
    const QList<QByteArray> waiting = thread->worker().takeReceivedLines();
    EXPECT_LE(waiting.join().size(), InputWorker::RelayLimit + 100);
    relayed += waiting.join();
    // The connection outlives the waits: lines waiting for the decoder are no silence.
    EXPECT_TRUE(thread->connectionState().connected);
    EXPECT_EQ(clients.size(), 1);

    // Every line then arrives once and in order: in the buffer, at the relay and in the raw log.
    ASSERT_TRUE(waitUntil(
        [&] {
            turn(true, true);
            return relayed.size() == sent.size();
        },
        60000))
        << relayed.size() << " of " << sent.size();
    turn(true, true);
    EXPECT_TRUE(decoded == sent);
    EXPECT_TRUE(relayed == sent);
    EXPECT_TRUE(FileBytes(log.fileName()).endsWith(sent));
    EXPECT_EQ(clients.size(), 1);
}

} // namespace
