/*
 * Judges a transfer against a mark, the byte count and time of its last useful advance, which
 * start resets and stalled moves forward.
 */
#include "input/TransferRate.h"

#include <algorithm>

TransferRate::TransferRate(qint64 bytesPerSecond, qint64 windowMs)
    : m_bytesPerSecond(bytesPerSecond)
    , m_windowMs(std::max<qint64>(windowMs, 1))
{
}

void TransferRate::start(qint64 total, qint64 nowMs)
{
    m_total = total;
    m_mark = 0;
    m_since = nowMs;
}

bool TransferRate::stalled(qint64 moved, qint64 nowMs)
{
    // At 1024 bytes per second and a 5000 ms window this is 5120 bytes, or the remainder when that
    // is less.
    const qint64 useful = std::min(m_bytesPerSecond * m_windowMs / 1000, m_total - m_mark);
    if (moved - m_mark >= useful && moved > m_mark) {
        m_mark = moved;
        m_since = nowMs;
        return false;
    }
    return nowMs - m_since > m_windowMs;
}
