/*
 * Text passes from the appenders to a message thread through one mutex-guarded string, and each
 * change stores the new length before the lock is released, so the length read without the lock
 * lags only briefly.
 */
#include "bridge/ReceiveBuffer.h"

void ReceiveBuffer::append(QStringView line)
{
    QMutexLocker locker(&m_mutex);
    m_text += line;
    m_length.store(m_text.size(), std::memory_order_relaxed);
}

bool ReceiveBuffer::tryAppend(QStringView text)
{
    if (!m_mutex.tryLock())
        return false;
    m_text += text;
    m_length.store(m_text.size(), std::memory_order_relaxed);
    m_mutex.unlock();
    return true;
}

bool ReceiveBuffer::tryTakeInto(QString &work)
{
    QString taken;
    if (!m_mutex.tryLock())
        return false;
    taken.swap(m_text);
    m_length.store(0, std::memory_order_relaxed);
    m_mutex.unlock();
    if (taken.isEmpty())
        return false;
    // Text left over from an earlier take stays in front, which keeps the order of arrival; an
    // empty work string is filled by a swap, without copying characters.
    if (work.isEmpty())
        work.swap(taken);
    else
        work += taken;
    return true;
}

void ReceiveBuffer::clear()
{
    QMutexLocker locker(&m_mutex);
    m_text.clear();
    m_length.store(0, std::memory_order_relaxed);
}
