#include "input/InputWorker.h"

#include "common/DatePattern.h"
#include "input/InputBuffer.h"
#include "input/RawLog.h"
#include "platform/TextLog.h"

#include <QHostAddress>
#include <QMetaMethod>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Bytes the socket holds for us while we do not read (a pause, a backlog that takes no more); beyond it TCP
// pushes back on the server.
constexpr qint64 SocketReadBufferSize = 4 << 20;
// The most one read takes, so that the thread's timers run between reads.
constexpr qint64 ReadChunk = 1 << 20;
// How soon a backlog is looked at again.
constexpr int BacklogRetryMs = 10;

} // namespace

InputWorker::InputWorker(const InputSettings &settings, RawLog &rawLog, InputBuffer &buffer, int cycleMs)
    : m_rawLog(rawLog)
    , m_buffer(buffer)
    , m_cycleMs(cycleMs)
    , m_settings(settings)
{
    m_state.endpoint = settings.primary;
}

InputWorker::~InputWorker() = default;

FeedConnectionState InputWorker::connectionState() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_state;
}

void InputWorker::setEndpoint(const FeedEndpoint &endpoint)
{
    QMutexLocker lock(&m_stateMutex);
    m_state.endpoint = endpoint;
}

InputSettings InputWorker::settings() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_settings;
}

void InputWorker::setLocalAddress(const QString &address)
{
    QMutexLocker lock(&m_stateMutex);
    m_settings.localAddress = address;
}

bool InputWorker::saveServerSettings(const QString &settingsFileBase)
{
    QMutexLocker lock(&m_stateMutex);
    return m_settings.saveServerSettings(m_state.endpoint, settingsFileBase);
}

void InputWorker::start()
{
    runGuarded(QStringLiteral("InputThread.Execute"), [this] {
        const FeedEndpoint endpoint = connectionState().endpoint;
        m_rawLog.setEndpoint(endpoint.address, endpoint.port);
        if (m_rawLog.isOpen())
            m_rawLog.closeWith(m_rawLog.threadStartComment());
        const QString error = m_rawLog.newSession();
        if (!error.isEmpty())
            Q_EMIT logFileError(error);
        Q_EMIT logFolderSettled(m_rawLog.logFolder());
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(m_cycleMs);
        connect(m_timer, &QTimer::timeout, this, &InputWorker::cycle);
        m_timer->start();
        m_readAgain = new QTimer(this);
        m_readAgain->setSingleShot(true);
        connect(m_readAgain, &QTimer::timeout, this, &InputWorker::readLines);
    });
}

void InputWorker::pause()
{
    m_paused = true;
}

void InputWorker::resume()
{
    m_paused = false;
    // What arrived during the pause waits in the socket.
    if (m_socket && !m_stopped)
        readLines();
}

void InputWorker::closeConnection()
{
    if (m_socket)
        m_socket->abort();
}

void InputWorker::shutdown()
{
    m_stopped = true;
    delete m_timer;
    m_timer = nullptr;
    delete m_readAgain;
    m_readAgain = nullptr;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
        m_socket = nullptr;
    }
    setConnected(false);
}

FeedSocketPhase InputWorker::phase() const
{
    if (!m_socket)
        return FeedSocketPhase::None;
    switch (m_socket->state()) {
    case QAbstractSocket::UnconnectedState:
        return FeedSocketPhase::Closed;
    case QAbstractSocket::ConnectedState:
        return FeedSocketPhase::Connected;
    default:
        return FeedSocketPhase::Connecting;
    }
}

void InputWorker::cycle()
{
    if (m_paused || m_stopped)
        return;
    runGuarded(QStringLiteral("InputThread.Execute"), [this] {
        // Lines waiting in the socket for the backlog are no silence.
        if (m_full)
            m_idleCount = 0;
        const int timeout = settings().idleTimeout;
        const WatchdogStep step = watchdogTick(m_idleCount, timeout, phase(), m_bridgeConnected);
        m_idleCount = step.idleCount;
        switch (step.action) {
        case WatchdogAction::Nothing:
            break;
        case WatchdogAction::CloseForBridge:
            m_socket->abort();
            break;
        case WatchdogAction::CloseSilent: {
            const RawLogSession session = m_rawLog.session();
            const QDateTime now = QDateTime::currentDateTime();
            // The text says 5 seconds whatever the setting: the log readers look for it as it stands.
            LogFile().writeLine(QStringLiteral("SocketClosing @ ") +
                                FormatDatePattern(QStringLiteral("h:nn:ss.zzz"), now) +
                                QStringLiteral(" - no data for 5 seconds  - ") + session.eventName + u" - " +
                                session.runName + u" (" + session.sessionCode + u") @" +
                                FormatDatePattern(QStringLiteral("yyyy-mm-dd hh:nn:ss"), now));
            m_socket->abort();
            break;
        }
        case WatchdogAction::Reconnect:
            reconnect();
            break;
        case WatchdogAction::ResetHung:
            m_socket->abort();
            m_rawLog.writeStatus(RawLog::Status::ResetIdle);
            break;
        }
    });
}

void InputWorker::reconnect()
{
    FeedEndpoint endpoint;
    {
        QMutexLocker lock(&m_stateMutex);
        if (m_socket)
            m_settings.primary =
                adoptSocketEndpoint(m_settings.primary, m_settings.secondary, m_state.endpoint);
        m_state.endpoint = m_settings.primary;
        endpoint = m_state.endpoint;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_splitter.take();
    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(SocketReadBufferSize);
    QTcpSocket *socket = m_socket;
    connect(socket, &QTcpSocket::readyRead, this, &InputWorker::readLines);
    connect(socket, &QTcpSocket::stateChanged, this,
            [this, socket](QAbstractSocket::SocketState state) { socketStateChanged(socket, state); });
    const QString localAddress = settings().localAddress;
    const QHostAddress local(localAddress);
    if (!local.isNull() && !socket->bind(local, 0))
        LogFile().writeLine(QStringLiteral("Feed connection cannot bind to ") + localAddress + u": " +
                            socket->errorString());
    m_rawLog.setEndpoint(endpoint.address, endpoint.port);
    socket->connectToHost(endpoint.address, endpoint.port.toUShort());
    m_rawLog.writeStatus(RawLog::Status::StartLog);
}

void InputWorker::socketStateChanged(QTcpSocket *socket, QAbstractSocket::SocketState state)
{
    if (state == QAbstractSocket::ConnectedState) {
        setConnected(true);
        if (socket == m_socket)
            m_rawLog.writeStatus(RawLog::Status::Connected);
    } else if (state == QAbstractSocket::UnconnectedState) {
        setConnected(false);
        // What the server sent before it closed still waits in the socket when the buffer was full: it is
        // taken now, whatever the limits, before the socket goes.
        if (socket == m_socket && !m_stopped && socket->bytesAvailable() > 0)
            receive(socket->readAll());
        m_rawLog.writeStatus(RawLog::Status::Closed);
        // A line cut off by the disconnect would otherwise be glued to the next connection's first line.
        const qsizetype partial = m_splitter.take().size();
        if (partial > 0)
            LogFile().writeLine(
                QStringLiteral("Feed connection closed inside a line: %1 bytes dropped").arg(partial));
    }
}

void InputWorker::setConnected(bool connected)
{
    QMutexLocker lock(&m_stateMutex);
    m_state.connected = connected;
}

void InputWorker::readLines()
{
    if (m_paused || m_stopped)
        return;
    {
        // The backlog goes on to the decoder and the relay also after its connection closed.
        QMutexLocker lock(&m_backlogMutex);
        deliverBacklog();
        if (m_backlog.isEmpty())
            m_full = false;
    }
    const bool reading = m_socket && m_socket->isOpen() && !m_full;
    if (reading)
        receive(m_socket->read(ReadChunk));
    if (!m_readAgain)
        return;
    // The socket announces only new bytes: what is left behind is read by the next round. A full backlog
    // the input pass has emptied meanwhile lets the next round read again.
    QMutexLocker lock(&m_backlogMutex);
    if (reading && m_socket->bytesAvailable() > 0)
        m_readAgain->start(0);
    else if (m_full || !m_backlog.isEmpty())
        m_readAgain->start(BacklogRetryMs);
}

void InputWorker::receive(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    m_splitter.feed(bytes, [this](QByteArrayView line) { handleLine(line); });
    if (const qsizetype dropped = m_splitter.takeDroppedCount())
        LogFile().writeLine(QStringLiteral("Feed line of %1 bytes without CR LF dropped").arg(dropped));
}

void InputWorker::handleLine(QByteArrayView line)
{
    m_idleCount = 0;
    {
        QMutexLocker lock(&m_stateMutex);
        m_state.lastDataTime = QDateTime::currentDateTime();
        m_state.connected = true;
    }
    // The raw log takes the line now, whatever the decoder is doing; the buffer and the relay when they have
    // room for it.
    m_rawLog.writeFeedLine(line);
    QMutexLocker lock(&m_backlogMutex);
    if (m_backlog.isEmpty() && hasRoom(line.size())) {
        deliver(line);
        return;
    }
    if (!m_backlog.append(line))
        m_full = true;
    if (m_readAgain && !m_readAgain->isActive())
        m_readAgain->start(BacklogRetryMs);
}

bool InputWorker::hasRoom(qsizetype size)
{
    // A line longer than a limit goes in alone once its consumer has caught up.
    const qsizetype buffered = m_buffer.size();
    if (buffered > 0 && buffered + size > BufferLimit)
        return false;
    if (!isSignalConnected(QMetaMethod::fromSignal(&InputWorker::linesReceived)))
        return true;
    QMutexLocker lock(&m_relayMutex);
    return m_relayBytes == 0 || m_relayBytes + size <= RelayLimit;
}

void InputWorker::deliver(QByteArrayView line)
{
    m_buffer.append(line);
    // Nobody relays (a test, say): nothing is kept for it.
    if (!isSignalConnected(QMetaMethod::fromSignal(&InputWorker::linesReceived)))
        return;
    bool announce = false;
    {
        QMutexLocker lock(&m_relayMutex);
        announce = m_relayLines.isEmpty();
        m_relayLines.append(line.toByteArray());
        m_relayBytes += line.size();
    }
    if (announce)
        Q_EMIT linesReceived();
}

void InputWorker::deliverBacklog()
{
    while (!m_backlog.isEmpty()) {
        const QByteArray &line = m_backlog.front();
        if (!hasRoom(line.size()))
            return;
        deliver(line);
        m_backlog.pop();
    }
}

void InputWorker::refillBuffer()
{
    if (m_paused || m_stopped)
        return;
    {
        QMutexLocker lock(&m_backlogMutex);
        deliverBacklog();
    }
    // Told from the relay's own thread, the relay takes its lines at once, also those whose queued notice
    // has not reached it yet: it never fills and holds the decoder back while the pass runs.
    bool waiting = false;
    {
        QMutexLocker lock(&m_relayMutex);
        waiting = !m_relayLines.isEmpty();
    }
    if (waiting)
        Q_EMIT linesReceived();
}

QList<QByteArray> InputWorker::takeReceivedLines()
{
    QMutexLocker lock(&m_relayMutex);
    m_relayBytes = 0;
    return std::exchange(m_relayLines, {});
}
