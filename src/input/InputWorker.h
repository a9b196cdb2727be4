#pragma once

#include "input/InputSettings.h"
#include "input/LineSplitter.h"

#include <QAbstractSocket>
#include <QDateTime>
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
// and flushed, appended to the input buffer and then announced by lineReceived.
class InputWorker : public QObject
{
    Q_OBJECT

public:
    InputWorker(const InputSettings &settings, RawLog &rawLog, InputBuffer &buffer, int cycleMs = 1000);
    ~InputWorker() override;

    // Safe from any thread.
    FeedConnectionState connectionState() const;
    // The endpoint the next connection uses, as the connect command sets it; the watchdog decides at the
    // reconnection whether it becomes the primary one.
    void setEndpoint(const FeedEndpoint &endpoint);
    InputSettings settings() const;
    // Remembers the endpoint in use as the primary one and writes it into the settings file.
    bool saveServerSettings(const QString &settingsFileBase);
    // While set, the direct connection gives way to the bridge feed.
    void setBridgeConnected(bool connected) { m_bridgeConnected = connected; }

    // The line path of bytes read from the feed: cut into lines, each logged, buffered and announced.
    void receive(QByteArrayView bytes);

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
    void lineReceived(const QByteArray &line);
    // No raw log could be opened: the text for the user.
    void logFileError(const QString &message);
    // The folder the raw log opened in, which a failed create moves to the data folder's "Logfiles/".
    void logFolderSettled(const QString &folder);

private:
    FeedSocketPhase phase() const;
    void reconnect();
    void readLines();
    void handleLine(QByteArrayView line);
    void socketStateChanged(QTcpSocket *socket, QAbstractSocket::SocketState state);
    void setConnected(bool connected);

    RawLog &m_rawLog;
    InputBuffer &m_buffer;
    const int m_cycleMs;
    QTimer *m_timer = nullptr;
    QTcpSocket *m_socket = nullptr;
    LineSplitter m_splitter;
    int m_idleCount = 0;
    bool m_paused = false;
    bool m_stopped = false;
    std::atomic<bool> m_bridgeConnected = false;

    mutable QMutex m_stateMutex;
    InputSettings m_settings;
    FeedConnectionState m_state;
};
