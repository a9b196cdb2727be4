#pragma once

#include "input/FeedBacklog.h"
#include "input/InputSettings.h"
#include "input/LineSplitter.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <atomic>

class InputBuffer;
class QTcpSocket;
class QTimer;
class RawLog;

// What the main thread may know of the feed connection: for captions, commands and the relay's checks.
struct FeedConnectionState
{
    bool connected = false;
    FeedEndpoint endpoint;  // the address and port of the current (or next) connection
    QDateTime lastDataTime; // local time of the last received line
};

// The program's own connection to the timing feed. Lives in the input thread (InputThread): its socket and
// its watchdog timer are made there and only touched there. Every received line is written to the raw log
// and flushed as it arrives, then appended to the input buffer and handed to the GUI thread for the relay
// (linesReceived).
//
// What the input side holds in memory is bounded: the input buffer is filled up to BufferLimit and the lines
// for the relay up to RelayLimit; beyond that the lines wait in a backlog, in memory up to its limit and then
// in a temporary file, until the decoder and the relay have caught up. So the raw log grows with the feed
// however long the passes are held off (a modal window stops them), and no line is dropped on the way.
class InputWorker : public QObject
{
    Q_OBJECT

public:
    // The decoder cuts each message off the buffer's front, so a fuller buffer costs more per message; the
    // limit stays below what the status tick empties (100000 bytes), so waiting never costs a line.
    static constexpr qsizetype BufferLimit = 64 * 1024;
    static constexpr qsizetype RelayLimit = 1024 * 1024;

    InputWorker(const InputSettings &settings, RawLog &rawLog, InputBuffer &buffer, int cycleMs = 1000);
    ~InputWorker() override;

    // Safe from any thread.
    FeedConnectionState connectionState() const;
    // The endpoint the next connection uses, as the connect command sets it; the watchdog decides at the
    // reconnection whether it becomes the primary one.
    void setEndpoint(const FeedEndpoint &endpoint);
    InputSettings settings() const;
    // The local address the next connection binds to ("0.0.0.0": any).
    void setLocalAddress(const QString &address);
    // Remembers the endpoint in use as the primary one and writes it into the settings file.
    bool saveServerSettings(const QString &settingsFileBase);
    // While set, the direct connection gives way to the bridge feed.
    void setBridgeConnected(bool connected) { m_bridgeConnected = connected; }

    // The line path of bytes read from the feed: cut into lines, each logged, buffered and announced.
    void receive(QByteArrayView bytes);
    // The lines received since the last call, in order, for the relay; safe from any thread.
    QList<QByteArray> takeReceivedLines();
    // Moves lines waiting in the backlog into the input buffer (and to the relay) while there is room; none
    // while paused. Safe from any thread: the input pass calls it whenever it has decoded what the buffer
    // held, so that a backlog drains at the decoder's pace and not at this thread's.
    void refillBuffer();

public Q_SLOTS:
    // Run in the input thread: closes a log still open, opens the session's log, starts the watchdog.
    void start();
    // While paused neither the watchdog nor the reading runs; the socket's bounded buffer lets TCP push back.
    void pause();
    void resume();
    // Closes the connection now.
    void closeConnection();
    // Stops the watchdog and deletes the socket; the worker does nothing afterwards.
    void shutdown();
    // One watchdog cycle.
    void cycle();

Q_SIGNALS:
    // Lines wait in takeReceivedLines(); sent once until they are taken.
    void linesReceived();
    // No raw log could be opened: the text for the user.
    void logFileError(const QString &message);
    // The folder the raw log opened in, which a failed create moves to the data folder's "Logfiles/".
    void logFolderSettled(const QString &folder);

private:
    FeedSocketPhase phase() const;
    void reconnect();
    void readLines();
    void handleLine(QByteArrayView line);
    // Whether the buffer and the relay have room for a line of `size` bytes.
    bool hasRoom(qsizetype size);
    void deliver(QByteArrayView line);
    // With m_backlogMutex held.
    void deliverBacklog();
    void socketStateChanged(QTcpSocket *socket, QAbstractSocket::SocketState state);
    void setConnected(bool connected);

    RawLog &m_rawLog;
    InputBuffer &m_buffer;
    const int m_cycleMs;
    QTimer *m_timer = nullptr;
    QTimer *m_readAgain = nullptr;
    QTcpSocket *m_socket = nullptr;
    LineSplitter m_splitter;
    int m_idleCount = 0;
    std::atomic<bool> m_paused = false;
    std::atomic<bool> m_stopped = false;
    // The backlog is emptied by this thread and by the input pass: the mutex keeps the lines in order.
    QMutex m_backlogMutex;
    FeedBacklog m_backlog;
    bool m_full = false; // the backlog takes no more: bytes wait in the socket until it has emptied
    std::atomic<bool> m_bridgeConnected = false;

    mutable QMutex m_stateMutex;
    InputSettings m_settings;
    FeedConnectionState m_state;

    QMutex m_relayMutex;
    QList<QByteArray> m_relayLines;
    qsizetype m_relayBytes = 0;
};
