#pragma once

#include "remote/RemoteConnection.h"

#include <QByteArray>
#include <QMutex>
#include <atomic>
#include <chrono>
#include <thread>

// Sits between a client and a server on 127.0.0.1 and passes every byte on, each direction reshaped as
// set: held until the sender has been quiet for a while and then passed on in one write, and cut into
// pieces with a pause after each; its first bytes may be rewritten. It keeps everything that passed. When
// either side ends, both are closed.
class ByteRelay
{
public:
    enum Direction { ToServer, ToClient };
    struct Shape
    {
        int quietMs = 0;     // 0: pass bytes on as they come
        qsizetype piece = 0; // 0: in one write
        std::chrono::microseconds pause{0};
    };

    explicit ByteRelay(quint16 serverPort);
    ~ByteRelay();

    quint16 port() const { return m_listener.port(); }
    void setShape(Direction direction, const Shape &shape);
    // The first bytes passed on that way are these instead of the sender's.
    void rewriteStart(Direction direction, const QByteArray &start);
    QByteArray passed(Direction direction) const;

private:
    void run(quint16 serverPort);
    // Passes on what `direction` holds when its shape allows; false once its source has ended.
    bool pass(Direction direction, RemoteConnection &from, RemoteConnection &to);

    RemoteListener m_listener;
    mutable QMutex m_mutex;
    Shape m_shapes[2];
    QByteArray m_starts[2];
    QByteArray m_passed[2];
    std::chrono::steady_clock::time_point m_lastArrival[2];
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
