/*
 * Passes bytes between one client and a server on the local machine, and can delay, cut up or
 * overwrite them on the way. A worker thread owns both connections and serves the two directions
 * in turn through pass(). The test's thread sets the shapes and replacement bytes and reads what
 * has passed; a mutex guards that shared state.
 */
#include "ByteRelay.h"

#include "remote/RemoteProtocol.h"

using namespace std::chrono;

ByteRelay::ByteRelay(quint16 serverPort)
{
    // Port 0 lets the system choose a free port. Listening begins before the thread that accepts
    // from it.
    m_listener.listen(QStringLiteral("127.0.0.1"), 0);
    m_thread = std::thread([this, serverPort] { run(serverPort); });
}

ByteRelay::~ByteRelay()
{
    // The flag has to be set before the join, since the worker's loops end by looking at it.
    m_stop = true;
    m_listener.close();
    m_thread.join();
}

void ByteRelay::setShape(Direction direction, const Shape &shape)
{
    QMutexLocker lock(&m_mutex);
    m_shapes[direction] = shape;
}

void ByteRelay::rewriteStart(Direction direction, const QByteArray &start)
{
    QMutexLocker lock(&m_mutex);
    m_starts[direction] = start;
}

QByteArray ByteRelay::passed(Direction direction) const
{
    QMutexLocker lock(&m_mutex);
    return m_passed[direction];
}

void ByteRelay::run(quint16 serverPort)
{
    std::unique_ptr<RemoteConnection> client;
    while (!client && !m_stop)
        client = m_listener.accept(100);
    if (!client)
        return;
    const auto server = RemoteConnection::connectTo(QStringLiteral("127.0.0.1"), serverPort, 5000);
    // When either direction reports its end, both connections are closed.
    while (!m_stop && pass(ToServer, *client, *server) && pass(ToClient, *server, *client)) {
    }
    client->close();
    server->close();
}

bool ByteRelay::pass(Direction direction, RemoteConnection &from, RemoteConnection &to)
{
    if (from.waitForMore(2))
        m_lastArrival[direction] = steady_clock::now();
    if (from.bytesAvailable() == 0)
        return from.isOpen();
    QMutexLocker lock(&m_mutex);
    const Shape shape = m_shapes[direction];
    // Bytes are held back until the sender has been quiet for quietMs. They stay in the source
    // connection, so true just means try again.
    if (steady_clock::now() - m_lastArrival[direction] < milliseconds(shape.quietMs))
        return true;
    QByteArray bytes = from.readAll();
    const QByteArray &start = m_starts[direction];
    // The replacement counts from the first byte of the direction, not of this read: with a start
    // of 8 bytes and 5 already passed, the next 3 are replaced.
    const qsizetype offset = m_passed[direction].size();
    for (qsizetype i = 0; i < bytes.size() && offset + i < start.size(); ++i)
        bytes[i] = start.at(offset + i);
    m_passed[direction] += bytes;
    // Released before the writes and pauses, so the test's thread is not held up by them.
    lock.unlock();
    // A piece of 0 sends everything at once; with a piece of 4, 10 bytes go out as 4, 4 and 2.
    const qsizetype piece = shape.piece > 0 ? shape.piece : bytes.size();
    try {
        for (qsizetype offset = 0; offset < bytes.size(); offset += piece) {
            to.write(bytes.mid(offset, piece));
            if (shape.pause.count() > 0)
                std::this_thread::sleep_for(shape.pause);
        }
    } catch (const RemoteError &) {
        return false;
    }
    return true;
}
