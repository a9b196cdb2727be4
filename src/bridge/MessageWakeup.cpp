/*
 * Keeps a ring count under a mutex and wakes all waiters when it grows.
 */
#include "bridge/MessageWakeup.h"

#include <QDeadlineTimer>

quint64 MessageWakeup::rings() const
{
    QMutexLocker locker(&m_mutex);
    return m_rings;
}

void MessageWakeup::ring()
{
    QMutexLocker locker(&m_mutex);
    ++m_rings;
    m_condition.wakeAll();
}

void MessageWakeup::waitPast(quint64 seen, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QMutexLocker locker(&m_mutex);
    // The deadline is fixed beforehand, so waking without a new ring doesn't extend the wait.
    while (m_rings == seen)
        if (!m_condition.wait(&m_mutex, deadline))
            return;
}
