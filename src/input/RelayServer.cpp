/*
 * Listens on a TCP port, copies feed lines to connected clients and sends a compressed session to
 * those that ask for one. acceptClients() adds a client to m_clients, and its socket's signals
 * then drive readRequests(), bytesWritten() and clientGone(). A request moves the client from idle
 * (tag -1) to waiting (tag above 0), then to sending (bodyQueued set), and closeWith() ends it
 * after the last body byte. Any call that can drop a client changes m_clients, so references into
 * it must be looked up again afterwards. Clients leave through removeClient() or closeServer(),
 * and both give the slot back.
 */
#include "input/RelayServer.h"

#include "common/Compression.h"
#include "input/TransferTexts.h"
#include "platform/Announcements.h"
#include "platform/Dialogs.h"
#include "platform/SocketSendQueue.h"
#include "platform/TextLog.h"
#include "storage/SessionSnapshot.h"

#include <QBuffer>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

RelayServer::RelayServer(Announcements &announcements, QObject *parent)
    : QObject(parent)
    , m_announcements(announcements)
    , m_server(new QTcpServer(this))
    , m_transferWatch(new QTimer(this))
{
    saveSnapshot = [](QIODevice &snapshot, QString *error) { return SaveSessionSnapshot(snapshot, error); };
    compress = [](const QByteArray &snapshot) { return zlibCompress(snapshot); };
    m_server->setMaxPendingConnections(15);
    connect(m_server, &QTcpServer::newConnection, this, &RelayServer::acceptClients);
    // Only sendBody() starts this timer, and dropStalledClients() stops it once no body is being
    // sent, so an idle relay has no ticking timer.
    m_transferWatch->setInterval(250);
    connect(m_transferWatch, &QTimer::timeout, this, &RelayServer::dropStalledClients);
}

RelayServer::~RelayServer()
{
    // A compression still running delivers into this object: wait for it rather than leave it dangling.
    if (m_compression) {
        m_compression->wait();
        // The thread's finished handler is queued to this object's thread and does not run during
        // wait(), so its deleteLater() cannot be relied on here.
        delete m_compression;
    }
    closeServer();
}

void RelayServer::setEndpoint(const QString &address, const QString &port)
{
    // Just stores the values and renames the caption. A server that is already listening keeps its
    // old address and port until it is closed and listen() runs again.
    m_address = address;
    m_port = port;
    setCaption(QStringLiteral("Relay Server (") + m_port + u')');
}

bool RelayServer::isListening() const
{
    return m_server->isListening();
}

quint16 RelayServer::serverPort() const
{
    return m_server->serverPort();
}

QList<int> RelayServer::clientTags() const
{
    QList<int> tags;
    for (const Client &client : m_clients)
        tags.append(client.tag);
    return tags;
}

int RelayServer::transferCount() const
{
    // Index 0 stays false, so the count of true entries is the number of reserved transfer slots.
    // It includes clients still waiting for the compression.
    return int(std::count(m_slots.cbegin(), m_slots.cend(), true));
}

void RelayServer::setCaption(const QString &caption)
{
    m_caption = caption;
    Q_EMIT captionChanged(caption);
}

void RelayServer::announce(const QString &text)
{
    m_announcements.post(text);
}

void RelayServer::toggle(bool fromMenu, const std::optional<FeedEndpoint> &feed)
{
    const QString idle = QStringLiteral("Relay Server");
    // The caller sets the wanted state with setChecked() first; this method only carries it out.
    if (!m_checked) {
        setCaption(idle);
        closeServer();
        return;
    }
    if (fromMenu) {
        // Closing comes before the questions because the listen step further down is skipped while
        // the server is still listening; without it the new address and port would not be used.
        closeServer();
        setCaption(idle);
        Dialogs &dialogs = Dialogs::current();
        m_address = dialogs.inputBox(QStringLiteral("Relay Server IP Address"),
                                     QStringLiteral("Set Relay Server Listen Address (0.0.0.0 for all IP's)"),
                                     m_address);
        m_port = dialogs.inputBox(QStringLiteral("Relay Server Port"),
                                  QStringLiteral("Set Relay Server Listen Port"), m_port);
        setCaption(QStringLiteral("Relay Server (") + m_port + u')');
    }
    // With the feed at localhost:9000 and the relay port "9000", the program would connect to its
    // own relay. Only the port and these two loopback spellings are compared.
    if (feed && feed->port == m_port &&
        (feed->address.toLower() == u"localhost" || feed->address == u"127.0.0.1")) {
        // Cleared before the signal goes out, so a receiver that asks isChecked() already sees the
        // item off.
        m_checked = false;
        Q_EMIT checkedChanged(false);
        setCaption(idle);
        closeServer();
        Dialogs::current().showError(QStringLiteral("RelayServer (") + m_port +
                                     QStringLiteral(") and T&&S Connection (") + feed->address + u':' +
                                     feed->port + QStringLiteral(") cannot be the same.\r\n") +
                                     QStringLiteral("RelayServer disabled. Please select a different "
                                                    "RelayServer Port and/or change the T&&S Server IP"));
        return;
    }
    // A server that is already listening is left alone, so toggling without the menu does not cut
    // off its clients.
    if (!m_server->isListening() && !listen()) {
        m_checked = false;
        Q_EMIT checkedChanged(false);
        setCaption(idle);
    }
}

bool RelayServer::listen()
{
    bool portOk = false;
    // The port must fit 16 bits: "70000" fails, while "0" passes and lets the system choose, which
    // serverPort() then reports. The address must be a literal IP; a host name such as "localhost"
    // is not resolved and counts as a failure.
    const quint16 port = m_port.trimmed().toUShort(&portOk);
    QHostAddress address;
    if (!portOk || !address.setAddress(m_address.trimmed())) {
        LogFile().writeError(QStringLiteral("RelayServer"),
                             QStringLiteral("no listen address ") + m_address + u':' + m_port);
        return false;
    }
    if (m_server->listen(address, port))
        return true;
    LogFile().writeError(QStringLiteral("RelayServer"), m_server->errorString());
    return false;
}

void RelayServer::closeServer()
{
    m_server->close();
    // The list is copied and emptied first, so nothing reached from the closing sockets can find a
    // client or change the list under the loop. The slots are freed by hand because removeClient()
    // is not used here.
    const QList<Client> clients = m_clients;
    m_clients.clear();
    m_refusalsLogged.clear();
    for (const Client &client : clients) {
        freeSlot(client.tag);
        // abort() can emit disconnected right away; cutting the connections to this object first
        // keeps clientGone() out of it.
        client.socket->disconnect(this);
        client.socket->abort();
        client.socket->deleteLater();
    }
    // A compression still running finds no client waiting.
}

void RelayServer::acceptClients()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied
    // until it returns null.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        const QString peer = socket->peerAddress().toString();
        // Counts both feed and transfer places of this address.
        const int held = int(std::count_if(m_clients.cbegin(), m_clients.cend(),
                                           [&](const Client &client) { return client.peer == peer; }));
        // A free place goes to whoever asks; only a place taken from another address is bound by the limit.
        if (m_clients.size() >= MaxClients) {
            if (held >= MaxClientsPerAddress) {
                refuseConnection(socket, peer,
                                 QString::number(held) + QStringLiteral(" connections from it are open"),
                                 QStringLiteral("this address holds %1 connections").arg(held));
                continue;
            }
            if (!makePlaceFor(peer, held)) {
                refuseConnection(socket, peer,
                                 QString::number(MaxClients) + QStringLiteral(" clients connected"),
                                 QStringLiteral("all %1 places are taken").arg(MaxClients));
                continue;
            }
        }
        Client client;
        client.socket = socket;
        client.peer = peer;
        // Listed before the signals are connected and the banner is written, because the handlers
        // ignore a socket that clientOf() cannot find.
        m_clients.append(client);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequests(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this,
                [this, socket](qint64 bytes) { bytesWritten(socket, bytes); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { clientGone(socket); });
        socket->write(Banner);
        setCaption(QStringLiteral("Relay Server (") + m_port + QStringLiteral(") - ") +
                   QString::number(m_clients.size()));
    }
}

bool RelayServer::makePlaceFor(const QString &peer, int held)
{
    QHash<QString, int> places;
    for (const Client &client : std::as_const(m_clients))
        ++places[client.peer];
    const auto most = std::max_element(places.cbegin(), places.cend());
    // The gap of two makes a move even things out and not just swap them. With holdings of 3 and
    // 1, a move gives 2 and 2; with 2 and 1 it would only turn the imbalance around, so the
    // newcomer is refused. A newcomer holding none needs an address with at least 2, so a lone
    // connection is not displaced. The newcomer's own address can never qualify.
    if (most == places.cend() || *most < held + 2)
        return false;
    // Its newest feed place: an address has at most one transfer, and holds two places or more here.
    const auto newest = std::find_if(m_clients.crbegin(), m_clients.crend(), [&](const Client &client) {
        return client.peer == most.key() && client.tag <= 0;
    });
    if (newest == m_clients.crend())
        return false;
    LogFile().writeLine(
        QStringLiteral("Relay Server: dropped a connection of ") + most.key() +
        QStringLiteral(", which held %1 of the %2 places, to make room for ").arg(*most).arg(MaxClients) +
        peer);
    // `newest` points into m_clients and is invalid after this call; `most` points into the local
    // count and is not affected.
    dropClient(newest->socket);
    return true;
}

void RelayServer::refuseConnection(QTcpSocket *socket, const QString &peer, const QString &logReason,
                                   const QString &reason)
{
    // The set stops growing at 32 * 4 = 128 addresses, which bounds both memory and log lines.
    // Further addresses are refused without a log line until a place frees and the set is cleared.
    if (m_refusalsLogged.size() < MaxClients * MaxClientsPerAddress && !m_refusalsLogged.contains(peer)) {
        m_refusalsLogged.insert(peer);
        LogFile().writeLine(QStringLiteral("Relay Server: refused ") + peer + QStringLiteral(", ") +
                            logReason);
    }
    // Closed at once, not after its last line is taken: a flood of connections must not pile up sockets.
    // What the peer sent already is taken first, as unread bytes would make the close a reset that loses
    // the line.
    socket->write(TransferTexts::RefusedPrefix + reason.toUtf8() + "\r\n");
    socket->flush();
    socket->waitForReadyRead(0);
    // This socket never entered m_clients and has no signals connected to this object, so there is
    // no slot, list entry or caption to put right.
    socket->abort();
    socket->deleteLater();
}

// The pointer is into m_clients and lasts only until the list changes. Null means the client has
// been taken off, which the callers use as their test after calls that may drop it.
RelayServer::Client *RelayServer::clientOf(QTcpSocket *socket)
{
    for (Client &client : m_clients)
        if (client.socket == socket)
            return &client;
    return nullptr;
}

void RelayServer::relayLine(const QByteArray &line)
{
    if (!m_checked)
        return;
    // The index advances only when the client stays: dropping one moves the next into the same
    // position.
    for (qsizetype i = 0; i < m_clients.size();) {
        Client &client = m_clients[i];
        // Feed lines are held back from the request on, even while the compression runs, so none
        // can land between the size line and the body.
        if (client.tag > 0) {
            ++i;
            continue;
        }
        // A long replay slice keeps the event loop from writing: hand the system what it takes first.
        if (client.socket->bytesToWrite() > MaxBacklog)
            client.socket->flush();
        // Checked before the write, so a queue of exactly 8 MiB still gets this line and may end
        // slightly above the limit.
        if (client.socket->bytesToWrite() > MaxBacklog) {
            LogFile().writeLine(QStringLiteral("Relay Server: dropped ") + client.peer +
                                QStringLiteral(", too far behind the feed"));
            dropClient(client.socket);
            continue;
        }
        client.socket->write(line);
        ++i;
    }
}

void RelayServer::readRequests(QTcpSocket *socket)
{
    // Looked up anew on each round because startTransfer() may have refused or dropped this
    // client, which ends the loop.
    while (Client *client = clientOf(socket)) {
        if (!socket->canReadLine()) {
            // Without a newline, up to 4096 bytes may wait for the rest of the line; one more
            // closes the connection, so a peer cannot make the buffer grow without end.
            if (socket->bytesAvailable() > MaxRequestLine) {
                LogFile().writeLine(QStringLiteral("Relay Server: closed ") + client->peer +
                                    QStringLiteral(", request line too long"));
                dropClient(socket);
            }
            return;
        }
        // Room for 4096 bytes and the newline. A longer line comes back cut, without its newline,
        // and is caught by the next test even though canReadLine() was true.
        const QByteArray line = socket->readLine(MaxRequestLine + 1);
        if (!line.endsWith('\n')) {
            LogFile().writeLine(QStringLiteral("Relay Server: closed ") + client->peer +
                                QStringLiteral(", request line too long"));
            dropClient(socket);
            return;
        }
        // One transfer per connection: a repeated request is not served again.
        if (line.contains("$GETSESSION") && client->tag <= 0)
            startTransfer(socket);
    }
}

bool RelayServer::makeRoomFor(QTcpSocket *socket, const QString &peer)
{
    const auto sameAddress = std::find_if(m_clients.begin(), m_clients.end(), [&](const Client &other) {
        return other.socket != socket && other.tag > 0 && other.peer == peer;
    });
    if (sameAddress == m_clients.end())
        return true;
    // `stuck` is set by the last watch pass and only for a client whose body is being sent, so a
    // transfer still waiting for its compression makes a new request from its address fail.
    if (!sameAddress->stuck) {
        refuse(socket, QStringLiteral("a session transfer to it is running"),
               QStringLiteral("a session transfer to this address is running"));
        return false;
    }
    yieldSlot(*sameAddress);
    return true;
}

void RelayServer::yieldSlot(const Client &stuck)
{
    LogFile().writeLine(QStringLiteral("Relay Server: dropped ") + stuck.peer +
                        QStringLiteral(", its session transfer made no progress for %1 s; a new request "
                                       "from that address takes its place")
                            .arg(yieldMs / 1000.0));
    // `stuck` refers to an element of m_clients and dangles after this call, so the log line is
    // written first.
    dropClient(stuck.socket);
}

void RelayServer::refuse(QTcpSocket *socket, const QString &logReason, const QString &reason)
{
    // The client must still be listed here, as its address is read from the list; closeWith()
    // takes it off.
    LogFile().writeLine(QStringLiteral("Relay Server: refused a session request of ") +
                        clientOf(socket)->peer + QStringLiteral(", ") + logReason);
    closeWith(socket, TransferTexts::RefusedPrefix + reason.toUtf8() + "\r\n");
}

void RelayServer::closeWith(QTcpSocket *socket, const QByteArray &line)
{
    socket->write(line);
    // Frees the slot and cuts the signals to this object, so the last line going out does not come
    // back through bytesWritten() or clientGone(). From here the socket sees to its own deletion.
    removeClient(socket);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    // A peer that already hung up sends no further disconnection; one that takes nothing cannot keep it.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    // With the socket as context, the timer call is dropped if the socket is deleted earlier.
    QTimer::singleShot(CloseWaitMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void RelayServer::startTransfer(QTcpSocket *socket)
{
    if (!makeRoomFor(socket, clientOf(socket)->peer))
        return;
    // Looked up only now, since makeRoomFor() may have removed another client and shifted the
    // list.
    Client &client = *clientOf(socket);
    // Takes the lowest free slot from index 1. With slots {false, true, false} the tag is 2; with
    // {false, true, true} none is free, so the tag is 3 and the list grows by one. The tag is
    // computed before the append, which would invalidate the iterator.
    const auto free = std::find(m_slots.begin() + 1, m_slots.end(), false);
    const int tag = int(free - m_slots.begin());
    if (free == m_slots.end())
        m_slots.append(false);
    m_slots[tag] = true;
    client.tag = tag;
    connect(socket, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        Q_EMIT statusChanged(TransferTexts::socketState(state));
    });
    client.requested.start();
    const QString peer = client.peer;
    const QElapsedTimer requested = client.requested;
    announce(QStringLiteral("Session requested by: ") + peer + QStringLiteral(" Creating Snapshot ") +
             TransferTexts::stamp());
    const auto saved = [&](qint64 size) {
        announce(QStringLiteral("Session Save: ") + peer + QStringLiteral(" Session Saved (") +
                 QString::number(size) + QStringLiteral(" bytes @ ") + TransferTexts::clock() +
                 QStringLiteral(" (") + TransferTexts::seconds(requested.elapsed()) + u')');
    };
    // A request made while a compression runs takes its snapshot and its body: the session as it was a
    // moment ago, rather than one compression for every requester.
    if (m_compression) {
        saved(m_compressedSnapshotSize);
        return;
    }

    // The snapshot is written here, between input passes; only the compression leaves the GUI thread.
    QBuffer snapshot;
    snapshot.open(QIODevice::WriteOnly);
    QString error;
    if (!saveSnapshot(snapshot, &error)) {
        // An empty body makes sendBody() log the error and drop the client, so `client` must not
        // be used after it.
        sendBody(socket, {}, error);
        return;
    }
    saved(snapshot.size());

    // Shared by the worker and the finished handler. The worker writes it before it finishes and
    // the handler reads it only afterwards, so it needs no lock.
    auto result = std::make_shared<std::pair<QByteArray, QString>>();
    QThread *thread = QThread::create([raw = snapshot.data(), compress = compress, result] {
        // An exception leaving the thread function would end the program. Caught here, it leaves
        // the body empty, which sendBody() treats as a failure with this text.
        try {
            result->first = compress(raw);
        } catch (const std::exception &e) {
            result->second = QString::fromUtf8(e.what());
        }
    });
    m_compression = thread;
    m_compressedSnapshotSize = snapshot.size();
    connect(thread, &QThread::finished, this, [this, thread, result] {
        // Cleared before the bodies go out, so a later request starts a compression of its own and
        // does not wait for one that has already delivered.
        m_compression = nullptr;
        thread->deleteLater();
        compressionDone(result->first, result->second);
    });
    thread->start();
}

void RelayServer::compressionDone(const QByteArray &body, const QString &error)
{
    // Every client in a transfer without a body waited for this compression; sending may drop clients.
    QList<QPointer<QTcpSocket>> waiting;
    // Clients still receiving an earlier body have bodyQueued set and are passed over.
    for (const Client &client : std::as_const(m_clients))
        if (client.tag > 0 && !client.bodyQueued)
            waiting.append(client.socket);
    for (const QPointer<QTcpSocket> &socket : std::as_const(waiting))
        if (socket)
            sendBody(socket, body, error);
}

void RelayServer::sendBody(QTcpSocket *socket, const QByteArray &body, const QString &error)
{
    Client *client = clientOf(socket);
    if (!client)
        return;
    if (body.isEmpty()) {
        LogFile().writeError(QStringLiteral("RelayServer"),
                             QStringLiteral("no session for ") + client->peer + QStringLiteral(": ") + error);
        dropClient(socket);
        return;
    }
    announce(QStringLiteral("Session Save: ") + client->peer + QStringLiteral(" Session Compressed ") +
             TransferTexts::clock() + QStringLiteral(" (") +
             TransferTexts::seconds(client->requested.elapsed()) + u')');
    socket->write("SIZE:" + QByteArray::number(body.size()) + "\r\n");
    // The position in the socket's byte stream where the body begins, so it must be taken after
    // the size line and before the body. With 500 bytes written, 200 queued and a 14-byte size
    // line, it is 714.
    client->bodyStartWritten = client->written + socket->bytesToWrite();
    client->bodyStarted.start();
    // Made anew here so that changed stallMs and yieldMs take effect. Both measure the same bytes:
    // `rate` over the longer default window decides on dropping, `progress` over the shorter one
    // decides whether the client may be displaced.
    client->rate = TransferRate(UsefulBytesPerSecond, stallMs);
    client->rate.start(body.size(), 0);
    client->progress = TransferRate(UsefulBytesPerSecond, yieldMs);
    client->progress.start(body.size(), 0);
    client->bodyQueued = true;
    m_transferWatch->start();
    socket->write(body);
    announce(QStringLiteral("Session requested by: ") + client->peer + QStringLiteral(" Sending ") +
             QString::number(body.size()) + QStringLiteral(" bytes @ ") + TransferTexts::clock());
}

void RelayServer::bytesWritten(QTcpSocket *socket, qint64 bytes)
{
    Client *client = clientOf(socket);
    if (!client)
        return;
    client->written += bytes;
    // The size line and the body were queued in one go, so an empty queue with bodyQueued set
    // means the whole body has been handed to the system.
    if (!client->bodyQueued || socket->bytesToWrite() > 0)
        return;
    client->bodyQueued = false;
    const qint64 sent = client->written - client->bodyStartWritten;
    // Copied out because closeWith() removes the client and `client` dangles afterwards.
    const QString peer = client->peer;
    const qint64 elapsed = client->bodyStarted.elapsed();
    // The connection ends once the closing line is out; the slot is free now.
    closeWith(socket, "TRANSFER COMPLETE.\r\n");
    announce(QStringLiteral("Session Sent to: ") + peer + QStringLiteral(" (") + QString::number(sent) +
             QStringLiteral(" bytes in ") + TransferTexts::seconds(elapsed) + QStringLiteral(" s) @ ") +
             TransferTexts::clock());
    setCaption(QStringLiteral("Relay Server (Port ") + m_port + QStringLiteral(") - ") +
               QString::number(m_clients.size()));
}

void RelayServer::clientGone(QTcpSocket *socket)
{
    if (!clientOf(socket))
        return;
    removeClient(socket);
    // Deletion is deferred because this runs inside the socket's own disconnected signal.
    socket->deleteLater();
    setCaption(QStringLiteral("Relay Server (Port ") + m_port + QStringLiteral(") - ") +
               QString::number(m_clients.size()));
}

void RelayServer::removeClient(QTcpSocket *socket)
{
    for (qsizetype i = 0; i < m_clients.size(); ++i)
        if (m_clients[i].socket == socket) {
            freeSlot(m_clients[i].tag);
            m_clients.removeAt(i);
            // A place is free: a refusal from now on is news to the log.
            m_refusalsLogged.clear();
            break;
        }
    socket->disconnect(this);
}

void RelayServer::dropClient(QTcpSocket *socket)
{
    // Taken off the list and disconnected before abort(), which can emit disconnected at once and
    // would otherwise enter clientGone() for the same socket.
    removeClient(socket);
    socket->abort();
    socket->deleteLater();
}

void RelayServer::freeSlot(int tag)
{
    // An idle client's tag of -1 is ignored. The list never shrinks, so a freed number is reused
    // by a later transfer.
    if (tag > 0 && tag < m_slots.size())
        m_slots[tag] = false;
}

void RelayServer::dropStalledClients()
{
    bool sending = false;
    for (qsizetype i = 0; i < m_clients.size();) {
        Client &client = m_clients[i];
        // Clients waiting for the compression are not judged: the stall windows and the deadline
        // count from the start of the body, not from the request.
        if (!client.bodyQueued) {
            ++i;
            continue;
        }
        // The body's bytes that have left the system's send queue too: the system takes megabytes at once
        // and then a trickle, whether or not the client reads.
        const qint64 taken = client.written - unacknowledgedSocketBytes(client.socket->socketDescriptor());
        // With the body starting at 714, 100714 bytes written and 60000 unacknowledged, 40000 body
        // bytes have arrived. While earlier bytes are still unacknowledged the difference is
        // negative and counts as 0.
        const qint64 sent = std::max<qint64>(taken - client.bodyStartWritten, 0);
        const bool stalled = client.rate.stalled(sent, client.bodyStarted.elapsed());
        // Set afresh on each pass, so a client that picks up again can lose the mark before a new
        // request would displace it.
        client.stuck = client.progress.stalled(sent, client.bodyStarted.elapsed());
        if (!stalled && client.bodyStarted.elapsed() <= deadlineMs) {
            sending = true;
            ++i;
            continue;
        }
        LogFile().writeLine(
            QStringLiteral("Relay Server: dropped ") + client.peer +
            (stalled
                 ? QStringLiteral(", it took less than %1 bytes/s of its session for %2 s")
                       .arg(UsefulBytesPerSecond)
                       .arg(stallMs / 1000.0)
                 : QStringLiteral(", its session transfer took longer than %1 s").arg(deadlineMs / 1000.0)));
        // `client` dangles after this, and the index stays put because the next client has moved
        // into its place.
        dropClient(client.socket);
    }
    if (!sending)
        m_transferWatch->stop();
}
