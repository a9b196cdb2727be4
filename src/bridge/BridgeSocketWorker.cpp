/*
 * Runs one TCP socket per bridge and turns the received bytes into lines for the client's
 * reception. Each read passes through that bridge's line splitter, and the message threads are
 * woken once per data event, not per line. When too much text waits in the client, reading pauses
 * and a timer resumes it. State changes are mirrored for other callers and mark the start and end
 * of a session. start() has to come before any connection, and shutdown() deletes the sockets.
 */
#include "bridge/BridgeSocketWorker.h"

#include "bridge/BridgeClient.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// Qt holds at most this much unread per socket: once the reader stops, TCP holds the helper back.
constexpr qint64 SocketReadBuffer = 4 * 1024 * 1024;
// Also sets how often the buffered limit is checked, as readAvailable tests it before each chunk.
constexpr qint64 ReadChunk = 1024 * 1024;
constexpr int ResumeCheckMs = 5;

// The state names the status bar shows.
QString stateText(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        return QStringLiteral("Closed");
    case QAbstractSocket::HostLookupState:
        return QStringLiteral("DnsLookup");
    case QAbstractSocket::ConnectingState:
        return QStringLiteral("Connecting");
    case QAbstractSocket::ConnectedState:
        return QStringLiteral("Connected");
    case QAbstractSocket::BoundState:
        return QStringLiteral("Bound");
    case QAbstractSocket::ListeningState:
        return QStringLiteral("Listening");
    // Closing gives an empty text, which stateChanged takes as nothing to report.
    case QAbstractSocket::ClosingState:
        break;
    }
    return {};
}

} // namespace

BridgeSocketWorker::BridgeSocketWorker(BridgeClient &client, qsizetype lineLimit, qsizetype bufferedTextLimit)
    : m_client(client)
    , m_bufferedTextLimit(bufferedTextLimit)
    , m_timing(lineLimit)
    , m_telemetry(lineLimit)
{
}

BridgeSocketWorker::~BridgeSocketWorker() = default;

bool BridgeSocketWorker::isConnected(BridgeId bridge) const
{
    return state(bridge) == QAbstractSocket::ConnectedState;
}

QAbstractSocket::SocketState BridgeSocketWorker::state(BridgeId bridge) const
{
    // Reads the copy kept by stateChanged, so the caller does not touch the socket.
    return QAbstractSocket::SocketState(link(bridge).state.load());
}

bool BridgeSocketWorker::peerIsLocal(BridgeId bridge) const
{
    // Asks the socket itself, unlike state(), and answers false before start() and after
    // shutdown().
    const QTcpSocket *socket = link(bridge).socket;
    return socket && socket->peerAddress().isLoopback();
}

void BridgeSocketWorker::start()
{
    for (const BridgeId bridge : BridgeIds) {
        // The sockets are children of the worker, so Qt requires start() to run in the worker's
        // own thread.
        auto *socket = new QTcpSocket(this);
        socket->setObjectName(bridgeSocketName(bridge));
        socket->setReadBufferSize(SocketReadBuffer);
        connect(socket, &QIODevice::readyRead, this, [this, bridge] { readAvailable(bridge); });
        connect(socket, &QAbstractSocket::stateChanged, this,
                [this, bridge](QAbstractSocket::SocketState state) { stateChanged(bridge, state); });
        link(bridge).socket = socket;
    }
    m_resumeTimer = new QTimer(this);
    m_resumeTimer->setInterval(ResumeCheckMs);
    connect(m_resumeTimer, &QTimer::timeout, this, [this] {
        if (overBufferedLimit())
            return;
        // Stopped before reading, because readAvailable may start it again. Every bridge is read,
        // since bytes already waiting in a socket need not raise another readyRead.
        m_resumeTimer->stop();
        for (const BridgeId bridge : BridgeIds)
            readAvailable(bridge);
    });
}

void BridgeSocketWorker::connectBridge(BridgeId bridge, const QString &host, quint16 port)
{
    Link &l = link(bridge);
    if (l.socket->state() != QAbstractSocket::UnconnectedState)
        l.socket->abort();
    // Drops an unfinished line of the old connection, which would otherwise be joined to the first
    // bytes of the new one.
    l.splitter.take();
    l.socket->connectToHost(host, port);
}

void BridgeSocketWorker::closeBridge(BridgeId bridge)
{
    Link &l = link(bridge);
    // Closes gracefully: pending output is written first, and stateChanged reports the end later.
    if (l.socket && l.socket->state() != QAbstractSocket::UnconnectedState)
        l.socket->disconnectFromHost();
}

void BridgeSocketWorker::sendLine(BridgeId bridge, const QString &line)
{
    Link &l = link(bridge);
    // A line for a bridge that is not connected is dropped, not queued.
    if (l.socket && l.socket->state() == QAbstractSocket::ConnectedState)
        l.socket->write(QString(line + QLatin1StringView("\r\n")).toUtf8());
}

void BridgeSocketWorker::shutdown()
{
    if (m_resumeTimer)
        m_resumeTimer->stop();
    for (const BridgeId bridge : BridgeIds) {
        Link &l = link(bridge);
        if (!l.socket)
            continue;
        if (l.socket->state() != QAbstractSocket::UnconnectedState) {
            // Sends what the system accepts at once; abort() then discards the rest without
            // waiting.
            l.socket->flush();
            l.socket->abort();
        }
        // The pointer is cleared before the delete, so a call arriving during destruction finds no
        // socket.
        delete std::exchange(l.socket, nullptr);
    }
}

void BridgeSocketWorker::receive(BridgeId bridge, QByteArrayView bytes)
{
    receiveWith(bridge, bytes, m_client.options());
    endOfEvent();
}

void BridgeSocketWorker::readAvailable(BridgeId bridge)
{
    QTcpSocket *socket = link(bridge).socket;
    if (!socket || socket->bytesAvailable() <= 0)
        return;
    // The switches are read once per event: a switch turned on takes effect with the next one.
    const BridgeOptions options = m_client.options();
    bool received = false;
    while (socket->bytesAvailable() > 0) {
        // The remaining bytes stay in the socket, whose full read buffer makes TCP slow the sender
        // until the timer resumes reading.
        if (overBufferedLimit()) {
            m_resumeTimer->start();
            break;
        }
        const QByteArray bytes = socket->read(ReadChunk);
        if (bytes.isEmpty())
            break;
        receiveWith(bridge, bytes, options);
        received = true;
    }
    if (received)
        endOfEvent();
}

void BridgeSocketWorker::receiveWith(BridgeId bridge, QByteArrayView bytes, const BridgeOptions &options)
{
    Link &l = link(bridge);
    BridgeReception &reception = m_client.reception();
    // Text is decoded per complete line, so a UTF-8 character split between two reads is still
    // decoded whole.
    l.splitter.feed(
        bytes, [&](QByteArrayView line) { reception.receiveLine(bridge, QString::fromUtf8(line), options); });
    if (const qsizetype dropped = l.splitter.takeDroppedCount())
        reception.lineLimitExceeded(bridge, dropped);
}

void BridgeSocketWorker::endOfEvent()
{
    m_client.wakeMessageThreads();
    m_client.afterDataEvent();
}

void BridgeSocketWorker::stateChanged(BridgeId bridge, QAbstractSocket::SocketState state)
{
    Link &l = link(bridge);
    // Stored before anyone is notified, so a listener that asks isConnected() gets the new state.
    const int previous = l.state.exchange(state);
    if (const QString text = stateText(state); !text.isEmpty())
        m_client.notifySocketState(text);
    if (state == QAbstractSocket::ConnectedState) {
        Q_EMIT sessionConnected(bridge);
    } else if (state == QAbstractSocket::UnconnectedState && previous != QAbstractSocket::UnconnectedState) {
        // Bytes received before the close are handed on first, as far as the buffered limit
        // allows, so their lines precede sessionClosed. A failed connection attempt also ends
        // here, without sessionConnected.
        readAvailable(bridge);
        l.splitter.take();
        m_client.reception().sessionClosed(bridge);
    }
}

bool BridgeSocketWorker::overBufferedLimit() const
{
    // The length counts UTF-16 units of two bytes: 3000000 units weigh 6000000 bytes against the
    // limit.
    return m_client.bufferedTextLength() * qsizetype(sizeof(QChar)) > m_bufferedTextLimit;
}
