#pragma once

#include <QMutex>
#include <QString>
#include <atomic>

// The received lines of one bridge waiting for a message thread, each whole with its CR LF. The socket
// thread (and the log replay) append under the buffer's lock; a message thread only tries the lock and
// swaps the whole text out, so the appender is held up for a swap, never for decoding. The length can be
// read without the lock: the idle test and the throttle want an estimate.
class ReceiveBuffer
{
public:
    ReceiveBuffer() = default;
    ReceiveBuffer(const ReceiveBuffer &) = delete;
    ReceiveBuffer &operator=(const ReceiveBuffer &) = delete;

    void append(QStringView line);
    // Appends only when the lock is free at once (the log replay, which must not wait on the main thread);
    // false when it was busy and nothing was appended.
    bool tryAppend(QStringView text);
    // Moves the whole text to the end of `work` when the lock is free at once; true when it moved any.
    bool tryTakeInto(QString &work);
    void clear();
    qsizetype length() const { return m_length.load(std::memory_order_relaxed); }
    bool isEmpty() const { return length() == 0; }

    // Holds the buffer's lock for its scope, as a reader of the text's length does.
    class Lock
    {
    public:
        explicit Lock(ReceiveBuffer &buffer)
            : m_locker(&buffer.m_mutex)
        {
        }

    private:
        QMutexLocker<QMutex> m_locker;
    };

private:
    QMutex m_mutex;
    QString m_text;
    std::atomic<qsizetype> m_length = 0;
};
