#include "RemoteProofThrottle.h"

RemoteProofThrottle::RemoteProofThrottle(std::function<qint64()> clock)
    : m_clock(std::move(clock))
{
}

qint64 RemoteProofThrottle::delayAfter(int failures)
{
    if (failures >= LockoutFailures)
        return LockoutMs;
    if (failures <= FreeFailures)
        return 0;
    return FirstDelayMs << (failures - FreeFailures - 1);
}

qint64 RemoteProofThrottle::waitOf(const QString &address)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    const auto found = m_records.constFind(address);
    return found == m_records.cend() ? 0 : qMax<qint64>(0, found->until - now);
}

bool RemoteProofThrottle::failed(const QString &address)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    forgetQuiet(now);
    Record &record = m_records[address];
    ++record.failures;
    record.lastFailure = now;
    record.until = now + delayAfter(record.failures);
    return record.failures == LockoutFailures;
}

void RemoteProofThrottle::succeeded(const QString &address)
{
    QMutexLocker lock(&m_mutex);
    m_records.remove(address);
}

void RemoteProofThrottle::forgetQuiet(qint64 now)
{
    m_records.removeIf([now](QHash<QString, Record>::iterator it) {
        return now - qMax(it->lastFailure, it->until) >= ForgetMs;
    });
    // Many addresses (a network of them guessing): the quietest make room.
    while (m_records.size() >= MaxAddresses) {
        auto quietest = m_records.begin();
        for (auto it = m_records.begin(); it != m_records.end(); ++it) {
            if (it->lastFailure < quietest->lastFailure)
                quietest = it;
        }
        m_records.erase(quietest);
    }
}
