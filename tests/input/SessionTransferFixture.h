#pragma once

#include "InputTestSupport.h"
#include "common/Compression.h"
#include "input/RelayServer.h"
#include "platform/Announcements.h"
#include "platform/ScriptedDialogs.h"
#include "storage/ModelStorageTest.h"
#include "storage/SampleSession.h"
#include "storage/SessionSnapshot.h"

#include <QHostAddress>
#include <QSemaphore>
#include <QTcpSocket>
#include <atomic>
#include <memory>

// A live model of two cars over a test data folder, the dialogs answered by script and the announcements
// kept apart from the program's.
class SessionTransferTest : public ModelStorageTest
{
protected:
    // The session as a load leaves it (derived values rebuilt), so that a session sent and loaded again
    // saves the same bytes.
    void fillSession()
    {
        fillRawSession();
        QBuffer stream;
        stream.setData(savedModel());
        stream.open(QIODevice::ReadOnly);
        ASSERT_TRUE(LoadSessionSnapshot(stream, *m_db));
    }
    static void fillRawSession()
    {
        Track.TrackName = QStringLiteral("Lime Rock");
        LiveSessionInfo.EventName = QStringLiteral("Spring Event");
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        LiveCompetitors = {sampleCompetitor(7, 3, 2, 2), sampleCompetitor(12, 2, 2, 2)};
        TFlagInfo flag;
        flag.TrackStatus = QStringLiteral("G");
        FlagPeriods = {flag};
    }

    // A different model, to see that a refused load leaves it alone.
    static void fillOtherSession()
    {
        ResetModelGlobals();
        Track.TrackName = QStringLiteral("Before");
        LiveSessionInfo.SessionCode = QStringLiteral("Q9");
        LiveCompetitors = {sampleCompetitor(99, 1, 1, 1)};
    }

    // The live model as its uncompressed snapshot, to compare models by.
    static QByteArray savedModel()
    {
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        EXPECT_TRUE(SaveSessionSnapshot(stream));
        return stream.data();
    }

    ScriptedDialogs dialogs;
    DialogsScope dialogsScope{dialogs};
    Announcements announcements;
};

// A client connected to 127.0.0.1 that keeps every byte it received; from another address of the loopback
// network (127.0.0.2, ...) when given, as a second computer.
struct RecordingClient
{
    QTcpSocket socket;
    QByteArray received;

    explicit RecordingClient(quint16 port, const QString &from = {})
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        if (!from.isEmpty())
            EXPECT_TRUE(socket.bind(QHostAddress(from), 0)) << from.toStdString();
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }
};

// Asks for the session and takes nothing of the answer: the system's buffers fill and stay full.
inline void askAndNeverRead(RecordingClient &client)
{
    QObject::disconnect(&client.socket, &QTcpSocket::readyRead, nullptr, nullptr);
    client.socket.setReadBufferSize(1);
    client.socket.write("$GETSESSION\r\n");
}

// Snapshots that compress slowly and not at all: transfers that take long and fill the socket buffers.
inline void useIncompressibleSnapshots(RelayServer &relay, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    relay.saveSnapshot = [bytes](QIODevice &snapshot, QString *) {
        return snapshot.write(bytes) == bytes.size();
    };
}

// Holds the relay's compressions until opened, and counts them: the test decides when a body is ready. It
// opens when it goes, so that no compression waits past the test.
class CompressionGate
{
public:
    explicit CompressionGate(RelayServer &relay)
    {
        relay.compress = [state = m_state](const QByteArray &snapshot) {
            ++state->started;
            const int now = ++state->running;
            int most = state->most;
            while (most < now && !state->most.compare_exchange_weak(most, now)) {
            }
            state->gate.acquire();
            state->gate.release();
            QByteArray body = zlibCompress(snapshot);
            --state->running;
            return body;
        };
    }
    ~CompressionGate() { open(); }
    CompressionGate(const CompressionGate &) = delete;
    CompressionGate &operator=(const CompressionGate &) = delete;

    void open()
    {
        if (!m_opened.exchange(true))
            m_state->gate.release();
    }
    int started() const { return m_state->started; }
    // The most compressions that ran at one time.
    int most() const { return m_state->most; }

private:
    struct State
    {
        QSemaphore gate;
        std::atomic<int> started = 0;
        std::atomic<int> running = 0;
        std::atomic<int> most = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::atomic<bool> m_opened = false;
};
