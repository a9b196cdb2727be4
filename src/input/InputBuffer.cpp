/*
 * Guards the waiting feed bytes with a mutex held for one call, so a size may be outdated once
 * returned.
 */
#include "input/InputBuffer.h"

InputBuffer LiveInputBuffer;

void InputBuffer::append(QByteArrayView bytes)
{
    QMutexLocker lock(&m_lock);
    m_bytes.append(bytes);
}

qsizetype InputBuffer::size() const
{
    QMutexLocker lock(&m_lock);
    return m_bytes.size();
}

void InputBuffer::clear()
{
    QMutexLocker lock(&m_lock);
    m_bytes.clear();
}

// Test and clearing share one lock: no append falls between.
bool InputBuffer::clearWhenLargerThan(qsizetype limit)
{
    QMutexLocker lock(&m_lock);
    if (m_bytes.size() <= limit)
        return false;
    m_bytes.clear();
    return true;
}
