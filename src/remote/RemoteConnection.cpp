/*
 * Wraps Linux TCP sockets for the remote link: poll limits the waits for connecting, reading and
 * accepting, and a socket send timeout limits writes. Both connectTo and the listener's accept
 * hand out RemoteConnection objects that own their descriptor. Incoming bytes pass through receive
 * into m_in, from which the read calls serve; that buffer and the deadline belong to the reading
 * thread. The closed and ended flags are atomic because other threads may write or close.
 */
#include "RemoteConnection.h"

#include "RemoteProtocol.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// At most this much is taken from the socket per wake-up, so a flooding peer cannot grow the buffer at once.
constexpr qsizetype ReceiveChunk = 1 << 20;
constexpr int AcceptStepMs = 100;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Waits up to `ms` for `events` on `fd`; false on timeout. Interrupted waits go on with the time left.
bool waitFor(int fd, short events, int ms)
{
    // A negative time would mean waiting for ever, both here and in poll, so it counts as 0.
    QDeadlineTimer deadline(qMax(ms, 0));
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        // Poll also reports a hang-up or a socket error this way, so true means that the next call
        // will not wait, not that it will succeed.
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// The address of a socket as text; an IPv4 peer of a dual-stack socket reads as plain IPv4.
QString addressText(const sockaddr_storage &address)
{
    QHostAddress host(reinterpret_cast<const sockaddr *>(&address));
    // Set when the address has an IPv4 form, which then replaces the IPv6 notation.
    bool mapped = false;
    const quint32 ipv4 = host.toIPv4Address(&mapped);
    if (mapped)
        host = QHostAddress(ipv4);
    return host.toString();
}

void setWriteTimeout(int fd, int ms)
{
    // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 µs.
    const timeval limit{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// Fills in the address structure of the host's family; `length` returns the size of that
// structure, which bind and connect need. Port and IPv4 address are converted to network byte
// order, while the IPv6 bytes are already in it.
sockaddr_storage socketAddress(const QHostAddress &host, quint16 port, socklen_t &length)
{
    sockaddr_storage address{};
    if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = host.toIPv6Address();
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
        length = sizeof *v6;
    } else {
        auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(host.toIPv4Address());
        length = sizeof *v4;
    }
    return address;
}

// A connected socket to `host`, or -1 with `error` set.
int connectSocket(const QHostAddress &host, quint16 port, int timeoutMs, int &error)
{
    socklen_t length = 0;
    const sockaddr_storage address = socketAddress(host, port, length);
    // Non-blocking at first, so that connect returns at once and the wait below can keep to the
    // timeout. The socket goes back to blocking once connected, because write relies on that.
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            socklen_t size = sizeof error;
            // Becoming writable only says that the attempt is over; SO_ERROR then tells whether it
            // succeeded, with 0 for a connection.
            error = waitFor(fd, POLLOUT, timeoutMs) ? 0 : ETIMEDOUT;
            if (error == 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
        if (error != 0) {
            ::close(fd);
            return -1;
        }
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

// Sets the socket up for the link and remembers the peer's address now, since it can no longer be
// asked for once the connection is gone.
RemoteConnection::RemoteConnection(int descriptor)
    : m_fd(descriptor)
{
    const int on = 1;
    // Frames are written whole; a short one (a handshake step, a reply) must not wait for an acknowledgement.
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A peer that stops reading fails the writer's next write instead of blocking it for ever.
    setWriteTimeout(m_fd, RemoteProtocol::StallLimitMs);
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(m_fd, reinterpret_cast<sockaddr *>(&peer), &length) == 0)
        m_peerAddress = addressText(peer);
}

RemoteConnection::~RemoteConnection()
{
    ::close(m_fd);
}

std::unique_ptr<RemoteConnection> RemoteConnection::connectTo(const QString &host, quint16 port,
                                                              int timeoutMs)
{
    QList<QHostAddress> addresses;
    QHostAddress literal;
    if (literal.setAddress(host))
        addresses.append(literal);
    else
        addresses = QHostInfo::fromName(host).addresses();
    // Reported when the name gives no address at all; otherwise the error of the last address
    // tried takes its place.
    int error = EHOSTUNREACH;
    for (const QHostAddress &address : addresses) {
        const int fd = connectSocket(address, port, timeoutMs, error);
        if (fd >= 0)
            return std::make_unique<RemoteConnection>(fd);
    }
    throw RemoteError(
        QStringLiteral("cannot connect to %1:%2 (%3)").arg(host).arg(port).arg(systemError(error)));
}

void RemoteConnection::checkDeadline() const
{
    if (m_deadline.hasExpired())
        throw RemoteError(QStringLiteral("opening with %1 timed out").arg(m_peerAddress));
}

bool RemoteConnection::receive(int ms)
{
    checkDeadline();
    // With 800 ms left to the deadline, a wait of 5000 ms is cut to 800 ms.
    if (!m_deadline.isForever())
        ms = int(qMin<qint64>(ms, m_deadline.remainingTime()));
    if (!waitFor(m_fd, POLLIN, ms))
        return false;
    char chunk[65536];
    qsizetype taken = 0;
    while (taken < ReceiveChunk) {
        // The socket is blocking, so this flag is what lets the loop stop with EAGAIN once the
        // socket is empty.
        const ssize_t count = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (count > 0) {
            m_in.append(chunk, count);
            taken += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // A count of 0 is the peer's orderly end, and any other error ends the stream too. Bytes
        // received before it stay in m_in and can still be read.
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            m_ended = true;
        break;
    }
    // True even if no byte was added, so callers look at the buffer size or m_ended afterwards.
    return true;
}

bool RemoteConnection::waitForData(int ms)
{
    return !m_in.isEmpty() || waitForMore(ms);
}

bool RemoteConnection::waitForMore(int ms)
{
    const qsizetype before = m_in.size();
    // After the end of the stream poll would report the socket ready each time, so nothing is
    // asked of it any more.
    if (!m_ended)
        receive(ms);
    return m_in.size() > before;
}

QByteArray RemoteConnection::read(qsizetype count)
{
    // Reserving once spares a large read the repeated regrowth of the buffer.
    if (m_in.capacity() < count)
        m_in.reserve(count);
    while (m_in.size() < count) {
        // Looked at only while bytes are lacking, so what arrived before the peer closed is still
        // delivered.
        if (m_ended)
            throw RemoteError(QStringLiteral("connection closed"));
        // The stall limit starts anew with each arrival: a slow peer that keeps sending is bounded
        // only by the deadline.
        if (!receive(RemoteProtocol::StallLimitMs)) {
            // The wait may have been cut short by the deadline, which has its own message and must
            // be told apart from a stall.
            checkDeadline();
            throw RemoteError(QStringLiteral("read timed out"));
        }
    }
    QByteArray bytes;
    // An exact fit hands over the buffer without copying. Otherwise, with 100 bytes buffered and
    // 40 asked for, 40 are returned and 60 stay for the next read.
    if (m_in.size() == count) {
        bytes.swap(m_in);
    } else {
        bytes = m_in.left(count);
        m_in.remove(0, count);
    }
    return bytes;
}

QByteArray RemoteConnection::readAll()
{
    if (!m_ended)
        receive(0);
    QByteArray bytes;
    bytes.swap(m_in);
    return bytes;
}

void RemoteConnection::write(const QByteArray &data)
{
    const char *next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        if (m_closed)
            throw RemoteError(QStringLiteral("connection closed"));
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and by default end the program. A send may take only part of the data; the loop goes on
        // with the rest.
        const ssize_t count = ::send(m_fd, next, size_t(left), MSG_NOSIGNAL);
        if (count >= 0) {
            next += count;
            left -= count;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // On a blocking socket this error means that the send timeout set in the constructor
            // ran out. Part of the data may already have gone out.
            throw RemoteError(QStringLiteral("write timed out"));
        } else if (errno != EINTR) {
            throw RemoteError(QStringLiteral("connection closed"));
        }
    }
}

void RemoteConnection::setKeepAlive(int idleMs, int intervalMs)
{
    const int on = 1;
    // The system counts in whole seconds and refuses 0, so 30000 ms becomes 30 and 500 ms is
    // raised to 1.
    const int idle = qMax(1, idleMs / 1000);
    const int interval = qMax(1, intervalMs / 1000);
    ::setsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
}

bool RemoteConnection::isOpen() const
{
    return !m_closed && !m_ended;
}

void RemoteConnection::checkOpen() const
{
    if (!isOpen())
        throw RemoteError(QStringLiteral("connection closed"));
}

void RemoteConnection::close()
{
    // Set before the shutdown, so a writer between two sends stops at its next check. The
    // descriptor stays open until destruction; closed here, its number could be reused while
    // another thread still works with it.
    m_closed = true;
    ::shutdown(m_fd, SHUT_RDWR);
}

RemoteListener::~RemoteListener()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RemoteListener::listen(const QString &address, quint16 port)
{
    const QHostAddress host(address);
    if (host.isNull())
        throw RemoteError(QStringLiteral("cannot listen on %1").arg(address));
    socklen_t length = 0;
    const sockaddr_storage bound = socketAddress(host, port, length);
    m_fd = ::socket(bound.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // SO_REUSEADDR lets a restarted program bind its port while old connections still linger in
    // TIME_WAIT. If any of these steps fails, the destructor closes the descriptor.
    if (m_fd < 0 || ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(m_fd, reinterpret_cast<const sockaddr *>(&bound), length) != 0 ||
        ::listen(m_fd, SOMAXCONN) != 0) {
        // Saved at once, since building the message could change errno.
        const int error = errno;
        throw RemoteError(QStringLiteral("cannot listen on port %1 (%2)").arg(port).arg(systemError(error)));
    }
    // Asks the socket for its real port, which matters when port 0 left the choice to the system.
    sockaddr_storage actual{};
    length = sizeof actual;
    ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&actual), &length);
    // The port sits at the same place in IPv4 and IPv6 addresses.
    m_port = ntohs(reinterpret_cast<const sockaddr_in *>(&actual)->sin_port);
}

std::unique_ptr<RemoteConnection> RemoteListener::accept(int waitMs)
{
    QDeadlineTimer deadline(qMax(waitMs, 0));
    // Short steps, so that `close` from another thread is noticed without touching a descriptor in use.
    while (!m_closed && m_fd >= 0) {
        // A wait of 250 ms runs as steps of 100, 100 and 50 ms. The deadline is checked after the
        // step, so even a wait of 0 polls once for a connection already queued.
        if (waitFor(m_fd, POLLIN, int(qMin<qint64>(deadline.remainingTime(), AcceptStepMs)))) {
            const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept, such as for a peer that has already gone, is not an error here; the
            // loop goes on until the time is up.
            if (fd >= 0)
                return std::make_unique<RemoteConnection>(fd);
        }
        if (deadline.hasExpired())
            break;
    }
    return nullptr;
}

void RemoteListener::close()
{
    // The flag ends accept's loop; the shutdown can wake its poll early, and the descriptor is
    // left for the destructor to close.
    m_closed = true;
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}
