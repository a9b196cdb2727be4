#pragma once

#include "input/InputWatchdog.h"
#include "input/TransferRate.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class Announcements;
class QTcpServer;
class QTcpSocket;
class QIODevice;
class QThread;
class QTimer;

// Serves other instances: every raw feed line taken in, live or replayed, goes to each connected client that
// is not receiving a session; a client line containing "$GETSESSION" is answered with "SIZE:" and the byte
// count, that many bytes of the compressed session snapshot and "TRANSFER COMPLETE.", after which the
// connection is closed. Runs on the GUI thread; only the compression runs in a thread of its own.
//
// No host, nor a few, keeps the others out, and a team behind one address is served as well as the same
// programs on several: while a place is free, anyone takes it. The per-address limit binds only when places
// run short, that is when all MaxClients are taken: then a newcomer whose address holds fewer than
// MaxClientsPerAddress takes the newest feed place of the address that holds the most, when that one holds at
// least two more than the newcomer's. So an address that grew while places were free gives them back to
// addresses under the limit, and none grows past the limit at another's cost. One compression runs at a time:
// every request that arrives while it runs shares its snapshot and its body, so a request costs a socket and
// not a compression, and none is turned away for want of one.
//
// A feed client never sends, so silence is no sign of a dead one: clients are judged by what they take. One
// that stops taking the feed is dropped once MaxBacklog behind; one that stops taking its body, once it takes
// less than a useful rate, judged by what has left the system's send queue (bytes the system's socket buffer
// takes are no reading client). An address has one transfer at a time; its transfer that has made no
// progress for TransferYieldMs gives way to a new request from that address.
class RelayServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxClients = 32;
    static constexpr int MaxClientsPerAddress = 4;
    static constexpr qint64 MaxRequestLine = 4 * 1024;
    // A client this far behind the feed is dropped rather than kept in memory.
    static constexpr qint64 MaxBacklog = 8 * 1024 * 1024;
    // A client whose body leaves the send queue slower than UsefulBytesPerSecond over this long, or has not
    // taken all of it after the deadline, is dropped and its slot freed.
    static constexpr int TransferStallMs = 30000;
    static constexpr int TransferDeadlineMs = 10 * 60 * 1000;
    static constexpr int TransferYieldMs = 5000;
    static inline const QByteArray Banner = QByteArrayLiteral("Pellumo Relay Server\r\n");
    // A closing connection whose peer takes nothing more is cut after this long.
    static constexpr int CloseWaitMs = 10000;

    explicit RelayServer(Announcements &announcements, QObject *parent = nullptr);
    ~RelayServer() override;

    // [RelayServer] Address and Port.
    QString address() const { return m_address; }
    QString port() const { return m_port; }
    void setEndpoint(const QString &address, const QString &port);

    // The state of the "Relay Server" item: whether the server is wanted.
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }
    QString caption() const { return m_caption; }

    // Starts or stops the server by the item's check. fromMenu asks for the listen address and port first;
    // feed is the input connection's endpoint while an input thread exists, which the relay must not
    // listen on.
    void toggle(bool fromMenu, const std::optional<FeedEndpoint> &feed);

    bool isListening() const;
    quint16 serverPort() const;
    int clientCount() const { return int(m_clients.size()); }

    // A raw feed line was taken in, live or from a replay: it goes unchanged to every idle client.
    void relayLine(const QByteArray &line);

    // The slot of each client in connection order: -1 while idle, the transfer slot while sending.
    QList<int> clientTags() const;
    // Clients in a transfer: waiting for the compression or being sent their body.
    int transferCount() const;
    bool isCompressing() const { return !m_compression.isNull(); }

    // Writes the snapshot a transfer sends; SaveSessionSnapshot unless a test gives its own.
    std::function<bool(QIODevice &snapshot, QString *error)> saveSnapshot;
    // Compresses it, in a thread of its own; zlibCompress unless a test gives its own.
    std::function<QByteArray(const QByteArray &snapshot)> compress;
    // Tests shorten the limits.
    int stallMs = TransferStallMs;
    int deadlineMs = TransferDeadlineMs;
    int yieldMs = TransferYieldMs;

Q_SIGNALS:
    void captionChanged(const QString &caption);
    // The item lost its check (a conflict or a failed listen).
    void checkedChanged(bool checked);
    // The connection of a client in a transfer changed state: the status line's text.
    void statusChanged(const QString &status);

private:
    struct Client
    {
        QTcpSocket *socket = nullptr;
        QString peer;
        int tag = -1;
        bool bodyQueued = false;
        qint64 written = 0;
        qint64 bodyStartWritten = 0;
        QElapsedTimer requested;
        QElapsedTimer bodyStarted;
        TransferRate rate{UsefulBytesPerSecond, TransferStallMs};
        TransferRate progress{UsefulBytesPerSecond, TransferYieldMs};
        bool stuck = false; // no progress for yieldMs when last looked at
    };

    void setCaption(const QString &caption);
    void closeServer();
    bool listen();
    void acceptClients();
    // Whether a newcomer from `peer`, whose address holds `held` places of a full relay, may have one: frees
    // the place of the address that holds the most when it holds two more. False when it must be turned away.
    bool makePlaceFor(const QString &peer, int held);
    // Tells a connection it gets no place and closes it at once; the log hears of it once per address
    // until a place frees.
    void refuseConnection(QTcpSocket *socket, const QString &peer, const QString &logReason,
                          const QString &reason);
    void readRequests(QTcpSocket *socket);
    void startTransfer(QTcpSocket *socket);
    void compressionDone(const QByteArray &body, const QString &error);
    void sendBody(QTcpSocket *socket, const QByteArray &body, const QString &error);
    void bytesWritten(QTcpSocket *socket, qint64 bytes);
    void clientGone(QTcpSocket *socket);
    // Takes the client off the list, giving its slot back; dropClient also closes and deletes the socket.
    void removeClient(QTcpSocket *socket);
    void dropClient(QTcpSocket *socket);
    void freeSlot(int tag);
    void dropStalledClients();
    // Makes room for a session request of the client on `socket` from `peer`: refuses it while a transfer
    // to that address moves; a stuck one gives way. False when refused (the requester is told and closed).
    // Drops clients: a Client reference held across it dangles.
    bool makeRoomFor(QTcpSocket *socket, const QString &peer);
    // Turns a session request away: the text log gets `logReason`, the client the refusal line with
    // `reason`, then the connection is closed.
    void refuse(QTcpSocket *socket, const QString &logReason, const QString &reason);
    // Sends the client its last line and closes the connection once it is out; the client is off the list.
    void closeWith(QTcpSocket *socket, const QByteArray &line);
    void yieldSlot(const Client &stuck);
    Client *clientOf(QTcpSocket *socket);
    void announce(const QString &text);

    Announcements &m_announcements;
    QTcpServer *m_server;
    QString m_address = QStringLiteral("0.0.0.0");
    QString m_port = QStringLiteral("9000");
    bool m_checked = false;
    QString m_caption = QStringLiteral("Relay Server");
    QList<Client> m_clients;
    // Index 0 is never used; a taken slot is reserved from the request until its transfer ends.
    QList<bool> m_slots{false};
    // The one compression running; the clients in a transfer that have no body yet wait for it.
    QPointer<QThread> m_compression;
    qint64 m_compressedSnapshotSize = 0;
    // Addresses whose refusal the log already heard of since a place last freed.
    QSet<QString> m_refusalsLogged;
    QTimer *m_transferWatch;
};
