#include "RemoteProofThrottle.h"

RemoteProofThrottle::Turn::Turn(RemoteProofThrottle &throttle, QString address)
    : m_throttle(throttle)
    , m_address(std::move(address))
{
}

RemoteProofThrottle::Turn::~Turn()
{
    if (m_held)
        m_throttle.endTurn(m_address);
}

bool RemoteProofThrottle::Turn::take()
{
    if (!m_held)
        m_held = m_throttle.takeTurn(m_address);
    return m_held;
}

RemoteProofThrottle::Failure RemoteProofThrottle::Turn::failed()
{
    if (!m_held)
        return {};
    m_held = false;
    return m_throttle.failed(m_address);
}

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
    return waitLocked(address, now);
}

qint64 RemoteProofThrottle::waitLocked(const QString &address, qint64 now)
{
    forgetQuiet(now);
    qint64 wait = 0;
    if (qsizetype(m_recentFailures.size()) >= FailureBudget)
        wait = m_recentFailures.front() + BudgetWindowMs - now;
    const auto found = m_records.constFind(address);
    if (found != m_records.cend())
        wait = qMax(wait, found->until - now);
    return qMax<qint64>(0, wait);
}

bool RemoteProofThrottle::takeTurn(const QString &address)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    // Proofs being checked count against the budget as if they failed: they may.
    if (waitLocked(address, now) > 0 || m_checking.contains(address) ||
        qsizetype(m_recentFailures.size()) + m_checking.size() >= FailureBudget)
        return false;
    m_checking.insert(address);
    return true;
}

RemoteProofThrottle::Failure RemoteProofThrottle::failed(const QString &address)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    m_checking.remove(address);
    forgetQuiet(now);
    Record &record = m_records[address];
    ++record.failures;
    record.lastFailure = now;
    record.until = now + delayAfter(record.failures);
    m_recentFailures.push_back(now);
    return Failure{record.failures == LockoutFailures, qsizetype(m_recentFailures.size()) == FailureBudget};
}

void RemoteProofThrottle::endTurn(const QString &address)
{
    QMutexLocker lock(&m_mutex);
    m_checking.remove(address);
}

void RemoteProofThrottle::forgetQuiet(qint64 now)
{
    m_records.removeIf([now](QHash<QString, Record>::iterator it) {
        return now - qMax(it->lastFailure, it->until) >= ForgetMs;
    });
    while (!m_recentFailures.empty() && now - m_recentFailures.front() >= BudgetWindowMs)
        m_recentFailures.pop_front();
}
