#pragma once

#include "RemoteProtocol.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>

// The support server's brake on guessing. Failed proofs are counted per address: the first few cost nothing,
// after that the address must wait, twice as long after each further failure, and after LockoutFailures it is
// locked out. Failed proofs from all addresses together have a budget per minute, so many addresses guessing
// at once get no more guesses than the budget. A proof is checked only under a turn, which an address gets
// while neither it nor every address must wait and no other proof of it is being checked, so openings already
// under way when an address comes to wait have no proof checked. A good proof forgives nothing (the address
// may be shared with a guesser); an address is forgotten after a quiet ForgetMs. The budget also bounds the
// records kept (at most FailureBudget new ones a minute, each forgotten within LockoutMs + ForgetMs), so none
// is ever dropped to make room and every lockout lasts its whole time. Safe to use from every connection
// thread.
class RemoteProofThrottle
{
public:
    // Failures that cost no wait.
    static constexpr int FreeFailures = RemoteProtocol::FreeFailedProofs;
    // The wait after the first failure beyond the free ones; it doubles with each further one.
    static constexpr qint64 FirstDelayMs = 1000;
    static constexpr int LockoutFailures = RemoteProtocol::MaxFailedProofs;
    static constexpr qint64 LockoutMs = 15 * 60 * 1000;
    static constexpr qint64 ForgetMs = LockoutMs;
    // Failed proofs from all addresses within BudgetWindowMs; at that many (proofs being checked included)
    // every address waits until the oldest leaves the window.
    static constexpr int FailureBudget = 20;
    static constexpr qint64 BudgetWindowMs = 60 * 1000;

    // What a failed proof set off, each to be logged once.
    struct Failure
    {
        // The address is locked out from now on.
        bool lockedOut = false;
        // The budget of all addresses is spent from now on.
        bool budgetSpent = false;
    };

    // One opening's turn at having its proof checked. Taken when the hello arrives; a turn that was not
    // given leaves the proof unchecked and counts nothing. The turn ends with `failed` or when it goes.
    class Turn
    {
    public:
        Turn(RemoteProofThrottle &throttle, QString address);
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

        // Whether the proof may be checked now; true holds the address's turn.
        bool take();
        // Counts the proof checked under this turn as failed and ends the turn; nothing without a turn.
        Failure failed();

    private:
        RemoteProofThrottle &m_throttle;
        const QString m_address;
        bool m_held = false;
    };

    // `clock` gives monotonic milliseconds.
    explicit RemoteProofThrottle(std::function<qint64()> clock);

    // How long an address must still wait before a proof of its own is checked; 0 when it may try now.
    qint64 waitOf(const QString &address);

    // The wait after `failures` failures in a row.
    static qint64 delayAfter(int failures);

private:
    struct Record
    {
        int failures = 0;
        qint64 lastFailure = 0;
        qint64 until = 0;
    };
    // Under the mutex.
    qint64 waitLocked(const QString &address, qint64 now);
    bool takeTurn(const QString &address);
    Failure failed(const QString &address);
    void endTurn(const QString &address);
    // Forgets the quiet addresses and the failures that left the budget's window.
    void forgetQuiet(qint64 now);

    std::function<qint64()> m_clock;
    QMutex m_mutex;
    QHash<QString, Record> m_records;
    // The addresses whose proof is being checked.
    QSet<QString> m_checking;
    // When each failure within the budget's window came, oldest first.
    std::deque<qint64> m_recentFailures;
};
