/*
 * Pushes lines to a bounded list of TCP clients. toggle starts or ends listening, accept moves
 * pending connections into m_clients, and send writes to one listed client or to all of them. A
 * socket leaves the list through its own disconnect, toggle or drop, and its deletion is deferred
 * with deleteLater, so that it is not destroyed inside one of its own signals.
 */
#include "input/LineServer.h"

#include "platform/TextLog.h"

#include <QTcpServer>
#include <QTcpSocket>

LineServer::LineServer(const QByteArray &banner, QObject *parent)
    : QObject(parent)
    , m_name(QString::fromLatin1(banner))
    , m_banner(banner + "\r\n")
    , m_server(new QTcpServer(this))
{
    m_server->setMaxPendingConnections(15);
    connect(m_server, &QTcpServer::newConnection, this, &LineServer::accept);
}

LineServer::~LineServer()
{
    toggle(false, {}, {});
}

bool LineServer::toggle(bool on, const QString &address, const QString &port)
{
    m_server->close();
    for (QTcpSocket *client : std::as_const(m_clients)) {
        // Cutting the link to this object first keeps abort from running the disconnected handler,
        // which would remove entries from m_clients during this loop.
        client->disconnect(this);
        client->abort();
        client->deleteLater();
    }
    m_clients.clear();
    if (!on) {
        m_failedTarget.clear();
        return true;
    }
    // An empty port, plain text or 70000 fails the conversion, and setAddress takes literal
    // addresses only, no host names. Port 0 passes: the system then picks one, which serverPort
    // reports.
    bool portOk = false;
    const quint16 number = port.trimmed().toUShort(&portOk);
    QHostAddress host;
    if (!portOk || !host.setAddress(address.trimmed()) || !m_server->listen(host, number)) {
        // The status tick tries again every second: the text log names each failing address once.
        const QString target = address + u':' + port;
        if (target != m_failedTarget)
            LogFile().writeError(m_name, QStringLiteral("cannot listen on ") + target);
        m_failedTarget = target;
        return false;
    }
    m_failedTarget.clear();
    return true;
}

void LineServer::setBanner(const QByteArray &banner)
{
    m_banner = banner + "\r\n";
}

bool LineServer::isListening() const
{
    return m_server->isListening();
}

quint16 LineServer::serverPort() const
{
    return m_server->serverPort();
}

void LineServer::accept()
{
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        // With 32 clients listed, the next one is closed without clientConnected or a banner.
        if (m_clients.size() >= MaxClients) {
            client->abort();
            client->deleteLater();
            continue;
        }
        m_clients.append(client);
        // Clients have nothing to say to this server: what they send is dropped as it comes.
        client->setReadBufferSize(4096);
        connect(client, &QTcpSocket::readyRead, client, [client] { client->skip(client->bytesAvailable()); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            m_clients.removeAll(client);
            client->deleteLater();
        });
        // The client is already listed, so a handler can send to it. If a handler toggles the
        // server, send no longer finds the client and writes no banner.
        Q_EMIT clientConnected(client);
        send(m_banner, client);
    }
}

void LineServer::send(const QByteArray &line, QTcpSocket *client)
{
    if (line.isEmpty())
        return;
    if (client) {
        if (m_clients.contains(client))
            client->write(line);
        return;
    }
    // The backlog is measured before the write, so one line may carry it past the limit. Dropping
    // moves the next client into slot i, hence no increment on that path.
    for (qsizetype i = 0; i < m_clients.size();) {
        QTcpSocket *target = m_clients[i];
        if (target->bytesToWrite() > MaxBacklog)
            target->flush();
        if (target->bytesToWrite() > MaxBacklog) {
            LogFile().writeLine(m_name + QStringLiteral(": dropped ") + target->peerAddress().toString() +
                                QStringLiteral(", too far behind"));
            drop(target);
            continue;
        }
        target->write(line);
        ++i;
    }
}

void LineServer::drop(QTcpSocket *client)
{
    m_clients.removeAll(client);
    client->disconnect(this);
    client->abort();
    client->deleteLater();
}
