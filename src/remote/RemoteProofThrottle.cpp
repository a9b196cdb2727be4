#include "RemoteProofThrottle.h"

#include <algorithm>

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

RemoteProofThrottle::Refusal RemoteProofThrottle::Turn::admit()
{
    m_refusal = m_throttle.admit(m_address);
    return m_refusal;
}

bool RemoteProofThrottle::Turn::take()
{
    if (!m_held)
        m_held = m_throttle.takeTurn(m_address, m_refusal);
    return m_held;
}

RemoteProofThrottle::Failure RemoteProofThrottle::Turn::failed()
{
    if (!m_held)
        return {};
    m_held = false;
    return m_throttle.failed(m_address);
}

void RemoteProofThrottle::Turn::proved()
{
    if (!m_held)
        return;
    m_held = false;
    m_throttle.proved(m_address);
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
    return refusalLocked(address, now).waitMs;
}

qint64 RemoteProofThrottle::dayWait()
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    forgetQuiet(now);
    if (qsizetype(m_dayFailures.size()) < DayBudget)
        return 0;
    return m_dayFailures.front() + DayMs - now;
}

RemoteProofThrottle::Refusal RemoteProofThrottle::refusalLocked(const QString &address, qint64 now)
{
    forgetQuiet(now);
    Refusal refusal;
    const auto found = m_records.constFind(address);
    if (found != m_records.cend() && found->until > now)
        refusal = Refusal{Reason::Address, found->until - now, found->failures};
    if (!knownLocked(address, now)) {
        const qint64 wait = strangersWaitLocked(now);
        if (wait > refusal.waitMs)
            refusal = Refusal{Reason::Strangers, wait};
    }
    return refusal;
}

bool RemoteProofThrottle::knownLocked(const QString &address, qint64 now) const
{
    const auto found = m_known.constFind(address);
    return found != m_known.cend() && now - *found < ProvenMs;
}

qint64 RemoteProofThrottle::strangersWaitLocked(qint64 now) const
{
    qint64 wait = 0;
    if (qsizetype(m_minuteFailures.size()) >= MinuteBudget)
        wait = m_minuteFailures.front() + MinuteMs - now;
    if (qsizetype(m_dayFailures.size()) >= DayBudget)
        wait = qMax(wait, m_dayFailures.front() + DayMs - now);
    return qMax<qint64>(0, wait);
}

void RemoteProofThrottle::noteRefusalLocked(const QString &address, Refusal &refusal)
{
    if (refusal.reason == Reason::Address) {
        Record &record = m_records[address];
        refusal.log = record.refusalLogged != record.until;
        record.refusalLogged = record.until;
    } else if (refusal.reason == Reason::Strangers && !m_loggedStrangers.contains(address)) {
        // Bounded: a crowd of addresses gets a line each only up to LoggedStrangers, then one saying so.
        if (m_loggedStrangers.size() < LoggedStrangers) {
            m_loggedStrangers.insert(address);
            refusal.log = true;
        } else {
            refusal.logNoMore = !std::exchange(m_toldNoMore, true);
        }
    }
}

RemoteProofThrottle::Refusal RemoteProofThrottle::admit(const QString &address)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    Refusal refusal = refusalLocked(address, now);
    noteRefusalLocked(address, refusal);
    return refusal;
}

bool RemoteProofThrottle::takeTurn(const QString &address, Refusal &refusal)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    refusal = refusalLocked(address, now);
    noteRefusalLocked(address, refusal);
    if (refusal)
        return false;
    if (m_checking.contains(address)) {
        refusal = Refusal{Reason::Checking, CheckingWaitMs};
        return false;
    }
    const bool stranger = !knownLocked(address, now);
    if (stranger) {
        // Proofs being checked count against the budgets as if they failed: they may.
        const qsizetype inHand = std::count(m_checking.cbegin(), m_checking.cend(), true);
        if (qsizetype(m_minuteFailures.size()) + inHand >= MinuteBudget ||
            qsizetype(m_dayFailures.size()) + inHand >= DayBudget) {
            refusal = Refusal{Reason::Strangers, CheckingWaitMs};
            return false;
        }
    }
    m_checking.insert(address, stranger);
    return true;
}

RemoteProofThrottle::Failure RemoteProofThrottle::failed(const QString &address)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    const bool stranger = m_checking.take(address);
    forgetQuiet(now);
    Record &record = m_records[address];
    ++record.failures;
    record.lastFailure = now;
    record.until = now + delayAfter(record.failures);
    Failure failure;
    failure.lockedOut = record.failures == LockoutFailures;
    if (stranger) {
        m_minuteFailures.push_back(now);
        m_dayFailures.push_back(now);
        failure.minuteSpent = qsizetype(m_minuteFailures.size()) == MinuteBudget;
        failure.daySpent = qsizetype(m_dayFailures.size()) >= DayBudget && !std::exchange(m_dayTold, true);
        if (failure.daySpent)
            failure.dayWaitMs = m_dayFailures.front() + DayMs - now;
    }
    return failure;
}

void RemoteProofThrottle::proved(const QString &address)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    m_checking.remove(address);
    m_known.insert(address, now);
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
    m_known.removeIf([now](QHash<QString, qint64>::iterator it) { return now - it.value() >= ProvenMs; });
    while (!m_minuteFailures.empty() && now - m_minuteFailures.front() >= MinuteMs)
        m_minuteFailures.pop_front();
    while (!m_dayFailures.empty() && now - m_dayFailures.front() >= DayMs)
        m_dayFailures.pop_front();
    if (m_dayFailures.empty())
        m_dayTold = false;
    if (strangersWaitLocked(now) == 0) {
        m_loggedStrangers.clear();
        m_toldNoMore = false;
    }
}
