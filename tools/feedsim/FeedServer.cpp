#include "feedsim/FeedServer.h"

#include <QTcpSocket>

namespace feedsim {

namespace {

// A client that stops reading is dropped before its backlog eats the machine's memory.
constexpr qint64 MaxBacklog = 64 * 1024 * 1024;

} // namespace

FeedServer::FeedServer(const SimulationConfig &config, double speed, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_speed(speed > 0 ? speed : 1.0)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FeedServer::acceptClients);
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &FeedServer::sendDueLines);
}

FeedServer::~FeedServer()
{
    // The listening server owns the client sockets and closes them as it goes; their disconnection must not
    // reach this half-destroyed object.
    for (QTcpSocket *client : std::as_const(m_clients))
        client->disconnect(this);
}

bool FeedServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void FeedServer::acceptClients()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        m_clients.append(client);
        connect(client, &QTcpSocket::disconnected, this, [this, client] { dropClient(client); });
        // The feed only talks; whatever a client sends is read and dropped.
        connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        // Without it a client that comes late (a restarted program, a second one) would never learn the
        // track and the cars.
        for (const QByteArray &line : std::as_const(m_sessionState))
            client->write(line);
    }
    if (!m_simulator && !m_clients.isEmpty()) {
        SimulationConfig config = m_config;
        if (!config.start.isValid())
            config.start = QDateTime::currentDateTimeUtc();
        m_simulator = std::make_unique<FeedSimulator>(config);
        m_clock.start();
        m_timer.start();
        Q_EMIT sessionStarted();
        sendDueLines();
    }
}

void FeedServer::keepSessionState(const QByteArray &line)
{
    static const QByteArrayList kinds{"$V", "$R", "$T", "$U", "$W", "$F"};
    QByteArray key = line.left(2);
    if (key == "$E") {
        // "$E", mode, id, session, car number, ...
        const QByteArrayList fields = line.split(FieldSeparator);
        if (fields.size() < 5)
            return;
        key += FieldSeparator + fields[4];
    } else if (!kinds.contains(key)) {
        return;
    }
    const qsizetype slot = m_stateSlots.value(key, -1);
    if (slot >= 0) {
        m_sessionState[slot] = line;
        return;
    }
    m_stateSlots.insert(key, m_sessionState.size());
    m_sessionState.append(line);
}

void FeedServer::dropClient(QTcpSocket *client)
{
    m_clients.removeAll(client);
    client->deleteLater();
}

void FeedServer::sendDueLines()
{
    const SimTime now = SimTime(double(m_clock.elapsed()) * m_speed * SimTicksPerMs);
    QByteArray batch;
    while (true) {
        if (!m_hasPending) {
            m_hasPending = m_simulator->next(m_pending);
            if (!m_hasPending) {
                m_timer.stop();
                for (QTcpSocket *client : std::as_const(m_clients)) {
                    client->write(batch);
                    client->disconnectFromHost();
                }
                Q_EMIT finished();
                return;
            }
        }
        if (m_pending.time > now)
            break;
        batch.append(m_pending.bytes);
        keepSessionState(m_pending.bytes);
        m_hasPending = false;
    }
    if (batch.isEmpty())
        return;
    const QList<QTcpSocket *> clients = m_clients;
    for (QTcpSocket *client : clients) {
        if (client->bytesToWrite() > MaxBacklog) {
            client->abort();
            continue;
        }
        client->write(batch);
    }
}

} // namespace feedsim
