#pragma once

#include <QByteArray>
#include <QMutex>

// Received feed text waiting for the decoder. The input thread and the replay append to it; the input
// processing pass consumes it from the front while it holds the lock (InputLock).
class InputBuffer
{
public:
    InputBuffer() = default;
    InputBuffer(const InputBuffer &) = delete;
    InputBuffer &operator=(const InputBuffer &) = delete;

    void append(QByteArrayView bytes);
    qsizetype size() const;
    void clear();
    // Empties the buffer when it holds more than `limit` bytes; true when it did.
    bool clearWhenLargerThan(qsizetype limit);

    // Holds the lock for its scope and hands out the bytes, which the holder may consume from the front.
    class Lock
    {
    public:
        explicit Lock(InputBuffer &buffer)
            : m_locker(&buffer.m_lock)
            , m_bytes(buffer.m_bytes)
        {
        }
        QByteArray &bytes() { return m_bytes; }

    private:
        QMutexLocker<QMutex> m_locker;
        QByteArray &m_bytes;
    };

private:
    mutable QMutex m_lock;
    QByteArray m_bytes;
};

// The program's one input buffer, fed by the live feed and the replay.
extern InputBuffer LiveInputBuffer;
