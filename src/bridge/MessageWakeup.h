#pragma once

#include <QMutex>
#include <QWaitCondition>

// How an idle message thread waits for work: the socket thread (and whoever else appends lines or stops a
// thread) rings, and every waiter whose last look came before the ring wakes. A ring between a waiter's look
// at the buffers and its wait is not lost: the waiter compares the count it looked at.
class MessageWakeup
{
public:
    quint64 rings() const;
    void ring();
    // Returns once the count has moved past `seen`, or after `timeoutMs`.
    void waitPast(quint64 seen, int timeoutMs);

private:
    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    quint64 m_rings = 0;
};
