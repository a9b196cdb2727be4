#include "RemoteDialogGate.h"

bool RemoteDialogGate::open(qint64 handle, qint64 nowMs)
{
    if (!m_started) {
        m_started = true;
        m_last = nowMs;
    }
    m_credit = qMin(Burst * RefillMs, m_credit + qMax<qint64>(0, nowMs - m_last));
    m_last = nowMs;
    if (m_open.contains(handle) || m_open.size() >= MaxOpen || m_credit < RefillMs)
        return false;
    m_credit -= RefillMs;
    m_open.append(handle);
    return true;
}

bool RemoteDialogGate::close(qint64 handle)
{
    return m_open.removeOne(handle);
}
