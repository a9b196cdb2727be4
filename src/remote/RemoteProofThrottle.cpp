/*
 * Decides when a proof may be checked, from failure records per address, two sliding windows of
 * failures and the tickets held, all shared under one mutex. An opening calls Turn's admit, then
 * take, which enters the address in m_checking, then failed or proved, which takes it out again.
 * Methods ending in Locked, and forgetQuiet, expect the mutex to be held. Nothing runs on a timer:
 * old entries go when another method calls forgetQuiet.
 */
#include "RemoteProofThrottle.h"

#include <algorithm>

RemoteProofThrottle::Turn::Turn(RemoteProofThrottle &throttle, QString address)
    : m_throttle(throttle)
    , m_address(std::move(address))
{
}

RemoteProofThrottle::Turn::~Turn()
{
    // Still held means that no verdict came; without this the address would stay in m_checking and
    // its later openings could get no turn.
    if (m_held)
        m_throttle.endTurn(m_address);
}

RemoteProofThrottle::Refusal RemoteProofThrottle::Turn::admit()
{
    m_refusal = m_throttle.admit(m_address);
    return m_refusal;
}

std::optional<QByteArray> RemoteProofThrottle::Turn::ticketKey(const QByteArray &id) const
{
    return m_throttle.ticketKey(id);
}

bool RemoteProofThrottle::Turn::take(const QByteArray &ticket)
{
    // A second takeTurn would find this turn's own entry in m_checking and be refused.
    if (!m_held)
        m_held = m_throttle.takeTurn(m_address, ticket, m_refusal);
    return m_held;
}

RemoteProofThrottle::Failure RemoteProofThrottle::Turn::failed()
{
    if (!m_held)
        return {};
    // Cleared because the throttle removes the entry itself: the destructor must not call endTurn
    // then, which could end a turn that another opening of this address has taken since.
    m_held = false;
    return m_throttle.failed(m_address);
}

void RemoteProofThrottle::Turn::proved(const RemoteTicket &issued)
{
    if (!m_held)
        return;
    m_held = false;
    m_throttle.proved(m_address, issued);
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
    // The first failure past the free ones shifts by 0 and waits 1000 ms, the next two 2000 and
    // 4000, as long as they stay below LockoutFailures.
    return FirstDelayMs << (failures - FreeFailures - 1);
}

qint64 RemoteProofThrottle::waitOf(const QString &address)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    return refusalLocked(address, now, false).waitMs;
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

RemoteProofThrottle::Refusal RemoteProofThrottle::refusalLocked(const QString &address, qint64 now,
                                                                bool spared)
{
    forgetQuiet(now);
    Refusal refusal;
    const auto found = m_records.constFind(address);
    if (found != m_records.cend() && found->until > now)
        refusal = Refusal{Reason::Address, found->until - now, found->failures};
    if (!spared) {
        // The longer wait wins and brings its reason: 4000 ms left for the address and 10000 for
        // the budget give Strangers with 10000. On a tie Address stays.
        const qint64 wait = strangersWaitLocked(now);
        if (wait > refusal.waitMs)
            refusal = Refusal{Reason::Strangers, wait};
    }
    return refusal;
}

qint64 RemoteProofThrottle::strangersWaitLocked(qint64 now) const
{
    // Expects forgetQuiet to have pruned the windows for this `now`. With 20 failures in the
    // minute, the oldest 45 s ago, the wait is 15000 ms.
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
        // The wait's end identifies it: a further failure moves `until`, so the next refusal is
        // logged again.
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
    Refusal refusal = refusalLocked(address, now, true);
    if (refusal) {
        noteRefusalLocked(address, refusal);
        return refusal;
    }
    // Logged only if the hello shows no ticket and the opening is refused then.
    if (const qint64 wait = strangersWaitLocked(now))
        refusal = Refusal{Reason::Strangers, wait};
    return refusal;
}

std::optional<QByteArray> RemoteProofThrottle::ticketKey(const QByteArray &id)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    if (!ticketHeldLocked(id, now))
        return std::nullopt;
    return m_tickets.value(id).key;
}

bool RemoteProofThrottle::ticketHeldLocked(const QByteArray &id, qint64 now) const
{
    const auto found = m_tickets.constFind(id);
    return found != m_tickets.cend() && now - found->issued < TicketMs;
}

bool RemoteProofThrottle::takeTurn(const QString &address, const QByteArray &ticket, Refusal &refusal)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    // Asked again: the ticket may have been spent since its proof was checked.
    const bool spared = !ticket.isEmpty() && ticketHeldLocked(ticket, now);
    // A ticket lifts only the budgets; the address's own wait still refuses.
    refusal = refusalLocked(address, now, spared);
    noteRefusalLocked(address, refusal);
    if (refusal)
        return false;
    if (m_checking.contains(address)) {
        refusal = Refusal{Reason::Checking, CheckingWaitMs};
        return false;
    }
    if (!spared) {
        // Proofs being checked count against the budgets as if they failed: they may.
        const qsizetype inHand = m_checking.size();
        // With 18 failures in the minute and 2 proofs in hand the sum is 20, so the next stranger
        // is told to wait CheckingWaitMs.
        if (qsizetype(m_minuteFailures.size()) + inHand >= MinuteBudget ||
            qsizetype(m_dayFailures.size()) + inHand >= DayBudget) {
            refusal = Refusal{Reason::Strangers, CheckingWaitMs};
            return false;
        }
    }
    // Kept so that the verdict can spend the ticket; one no longer held is stored as none.
    m_checking.insert(address, spared ? ticket : QByteArray());
    return true;
}

RemoteProofThrottle::Failure RemoteProofThrottle::failed(const QString &address)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    // A ticket shown with a wrong proof is spent, so it spares no further guess.
    m_tickets.remove(m_checking.take(address));
    // Comes before the record is fetched: removing entries could invalidate the reference, and an
    // address quiet long enough starts again from zero.
    forgetQuiet(now);
    Record &record = m_records[address];
    ++record.failures;
    record.lastFailure = now;
    record.until = now + delayAfter(record.failures);
    Failure failure;
    failure.lockedOut = record.failures == LockoutFailures;
    m_minuteFailures.push_back(now);
    m_dayFailures.push_back(now);
    // Openings with tickets can push the count past the budget, so equality picks out the failure
    // that reaches it.
    failure.minuteSpent = qsizetype(m_minuteFailures.size()) == MinuteBudget;
    failure.daySpent = qsizetype(m_dayFailures.size()) >= DayBudget && !std::exchange(m_dayTold, true);
    if (failure.daySpent)
        failure.dayWaitMs = m_dayFailures.front() + DayMs - now;
    return failure;
}

void RemoteProofThrottle::proved(const QString &address, const RemoteTicket &issued)
{
    const qint64 now = m_clock();
    QMutexLocker lock(&m_mutex);
    // The shown ticket goes before the size is tested, so renewing one at the limit evicts no
    // other.
    m_tickets.remove(m_checking.take(address));
    if (m_tickets.size() >= MaxTickets) {
        const auto oldest =
            std::min_element(m_tickets.cbegin(), m_tickets.cend(),
                             [](const Ticket &a, const Ticket &b) { return a.issued < b.issued; });
        m_tickets.erase(oldest);
    }
    m_tickets.insert(issued.id, Ticket{issued.key, now});
}

void RemoteProofThrottle::endTurn(const QString &address)
{
    QMutexLocker lock(&m_mutex);
    m_checking.remove(address);
}

void RemoteProofThrottle::forgetQuiet(qint64 now)
{
    // Quiet counts from the later of the failure and the end of its wait: after a 15-minute
    // lockout, 24 h 15 min from the failure.
    m_records.removeIf([now](QHash<QString, Record>::iterator it) {
        return now - qMax(it->lastFailure, it->until) >= ForgetMs;
    });
    m_tickets.removeIf(
        [now](QHash<QByteArray, Ticket>::iterator it) { return now - it->issued >= TicketMs; });
    while (!m_minuteFailures.empty() && now - m_minuteFailures.front() >= MinuteMs)
        m_minuteFailures.pop_front();
    while (!m_dayFailures.empty() && now - m_dayFailures.front() >= DayMs)
        m_dayFailures.pop_front();
    if (m_dayFailures.empty())
        m_dayTold = false;
    // Must follow the pruning above, which strangersWaitLocked relies on; a zero wait ends the
    // spell, so the next one is logged afresh.
    if (strangersWaitLocked(now) == 0) {
        m_loggedStrangers.clear();
        m_toldNoMore = false;
    }
}
