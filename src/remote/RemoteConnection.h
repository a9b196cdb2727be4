#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <atomic>
#include <memory>

// One connected TCP socket of the remote-support link, used with blocking waits: one thread reads (the
// connection's own thread), any thread may write whole buffers and close. A blocking read or write fails
// after the link's stall limit without progress, and every wait ends at the deadline when one is set.
// Errors throw RemoteError.
class RemoteConnection
{
public:
    // Takes over a connected socket descriptor and closes it when destroyed.
    explicit RemoteConnection(int descriptor);
    ~RemoteConnection();
    RemoteConnection(const RemoteConnection &) = delete;
    RemoteConnection &operator=(const RemoteConnection &) = delete;

    // Connects to host:port, giving up after `timeoutMs`.
    static std::unique_ptr<RemoteConnection> connectTo(const QString &host, quint16 port, int timeoutMs);

    QString peerAddress() const { return m_peerAddress; }

    // Reading thread: from now on no wait or read goes past `deadline`; one that would fails with "opening
    // with <address> timed out", however the bytes trickle in. Lifted with QDeadlineTimer::Forever.
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }
    QDeadlineTimer deadline() const { return m_deadline; }

    // True at once when bytes are buffered; otherwise waits up to `ms` for some to arrive.
    bool waitForData(int ms);
    // Waits up to `ms` for bytes beyond those already buffered; true when some arrived.
    bool waitForMore(int ms);
    qsizetype bytesAvailable() const { return m_in.size(); }
    QByteArray peek(qsizetype count) const { return m_in.left(count); }
    // Exactly `count` bytes; fails with "read timed out" or "connection closed".
    QByteArray read(qsizetype count);
    // Everything buffered and whatever the socket holds now, without waiting.
    QByteArray readAll();

    // Writes all of `data`; fails with "connection closed" or "write timed out". Callers serialise writes.
    void write(const QByteArray &data);

    // Switches TCP keep-alive on: the first probe after `idleMs` without traffic, then one every
    // `intervalMs`. Best effort: a socket that refuses keeps working without it. Both ends of a link use the
    // defaults.
    static constexpr int KeepAliveIdleMs = 30000;
    static constexpr int KeepAliveIntervalMs = 5000;
    void setKeepAlive(int idleMs = KeepAliveIdleMs, int intervalMs = KeepAliveIntervalMs);

    bool isOpen() const;
    // Fails with "connection closed" when the peer or `close` ended the connection.
    void checkOpen() const;
    // Shuts the socket down from any thread, waking a blocked reader; the descriptor closes on destruction.
    void close();

private:
    // Reads what the socket holds after waiting up to `ms` (never past the deadline); false on timeout, true
    // on data or end of stream.
    bool receive(int ms);
    void checkDeadline() const;

    int m_fd;
    QString m_peerAddress;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    QByteArray m_in;
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_closed{false};
};

// A listening TCP socket that hands out connections with a time limit, for the accepting thread.
class RemoteListener
{
public:
    RemoteListener() = default;
    ~RemoteListener();
    RemoteListener(const RemoteListener &) = delete;
    RemoteListener &operator=(const RemoteListener &) = delete;

    // Listens on `address` (an IPv4 or IPv6 literal) and `port`, 0 for a free one; throws RemoteError.
    void listen(const QString &address, quint16 port);
    quint16 port() const { return m_port; }
    // The next connection, or nothing when none arrived within `waitMs` or the listener is closed.
    std::unique_ptr<RemoteConnection> accept(int waitMs);
    // Stops listening, from any thread; a waiting `accept` returns nothing.
    void close();

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_closed{false};
};
