#pragma once

#include "RemoteProtocol.h"
#include "RemoteSrp.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

// The support server's brake on guessing. Failed proofs are counted per address: the first few cost nothing,
// after that the address must wait, twice as long after each further failure, and from LockoutFailures on
// each failure locks it out for LockoutMs; an address is forgotten only after a quiet ForgetMs, so one that
// keeps guessing gets one proof per LockoutMs however it paces itself. Every failed proof, from whatever
// address, also counts against a budget per minute and one per day. While either is spent, only an opening
// that shows a ticket is checked: a client gets one from each session in which it proved the secret, for
// its next opening, within TicketMs and this run of the server, so strangers cannot keep out the peers that
// proved the secret before, while an address gains nothing by having proved it (a host on the way can pass
// the owner's openings through from addresses of its own). A ticket is spent when shown, with a right proof
// or a wrong one. A proof is checked only under a turn, which an address gets while it need not wait and no
// other proof of it is being checked, so openings already under way when an address comes to wait have no
// proof checked. A good proof forgives nothing (the address may be shared with a guesser). The budgets also
// bound the records of addresses kept, so none is ever dropped to make room and every lockout lasts its
// whole time. Safe to use from every connection thread.
class RemoteProofThrottle
{
public:
    // Failures that cost no wait.
    static constexpr int FreeFailures = RemoteProtocol::FreeFailedProofs;
    // The wait after the first failure beyond the free ones; it doubles with each further one.
    static constexpr qint64 FirstDelayMs = 1000;
    static constexpr int LockoutFailures = RemoteProtocol::MaxFailedProofs;
    static constexpr qint64 LockoutMs = 15 * 60 * 1000;
    static constexpr qint64 DayMs = 24 * 60 * 60 * 1000;
    static constexpr qint64 ForgetMs = DayMs;
    static constexpr qint64 TicketMs = DayMs;
    // Tickets held at most; the oldest goes to make room.
    static constexpr int MaxTickets = 64;
    // Failed proofs within MinuteMs, and within DayMs; at either (proofs being checked included) every
    // opening without a ticket, a stranger's, waits until the oldest leaves the window.
    static constexpr int MinuteBudget = 20;
    static constexpr qint64 MinuteMs = 60 * 1000;
    static constexpr int DayBudget = 200;
    // The wait told while another proof of the address, or the proofs in hand that may spend the budget,
    // are being checked.
    static constexpr qint64 CheckingWaitMs = 1000;
    // Strangers refused while a budget is spent whose first refusal is logged, per spell.
    static constexpr int LoggedStrangers = 20;

    enum class Reason {
        None,
        // The address must wait after its own failed proofs.
        Address,
        // Another proof of the address is being checked.
        Checking,
        // The opening shows no ticket and the strangers' budget is spent.
        Strangers
    };

    // Why an opening is refused now, and for how long.
    struct Refusal
    {
        Reason reason = Reason::None;
        qint64 waitMs = 0;
        // Reason::Address: the address's failed proofs.
        int failures = 0;
        // The first refusal of this address in this wait: the one to log.
        bool log = false;
        // The first refusal past the strangers logged in this spell: to log that no more are.
        bool logNoMore = false;
        explicit operator bool() const { return reason != Reason::None; }
    };

    // What a failed proof set off, each to be logged once.
    struct Failure
    {
        // The address is locked out from now on.
        bool lockedOut = false;
        // The strangers' budget of the minute, or of the day, is spent from now on. The day's is told once
        // until a day has passed without a failure, however often its window fills again meanwhile.
        bool minuteSpent = false;
        bool daySpent = false;
        // How long strangers wait when the day's budget is spent.
        qint64 dayWaitMs = 0;
    };

    // One opening's turn at having its proof checked. Taken when the hello arrives; a turn that was not
    // given leaves the proof unchecked and counts nothing. The turn ends with `failed`, `proved` or when it
    // goes.
    class Turn
    {
    public:
        Turn(RemoteProofThrottle &throttle, QString address);
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

        // Before the opening is challenged: why the address may not try now; empty when it may.
        // Reason::Strangers holds only an opening that shows no ticket, which the hello tells: the caller
        // says so in the challenge and asks `take` at the hello.
        Refusal admit();
        // The key of a ticket held, to check the proof that shows it; nothing once it expired or was spent.
        std::optional<QByteArray> ticketKey(const QByteArray &id) const;
        // Whether the proof may be checked now, with `ticket` the id of a ticket the opening showed with a
        // right proof; true holds the address's turn, false leaves why in `refusal`.
        bool take(const QByteArray &ticket = {});
        const Refusal &refusal() const { return m_refusal; }
        // Counts the proof checked under this turn as failed and ends the turn, spending the ticket shown;
        // nothing without a turn.
        Failure failed();
        // The proof checked under this turn was right: the ticket shown is spent, and `issued`, the one the
        // session gives, held.
        void proved(const RemoteTicket &issued);

    private:
        RemoteProofThrottle &m_throttle;
        const QString m_address;
        bool m_held = false;
        Refusal m_refusal;
    };

    // `clock` gives monotonic milliseconds.
    explicit RemoteProofThrottle(std::function<qint64()> clock);

    // How long an address must still wait before a proof of its own, without a ticket, is checked; 0 when it
    // may try now.
    qint64 waitOf(const QString &address);
    // How long strangers must still wait for the day's budget; 0 when it has room.
    qint64 dayWait();

    // The wait after `failures` failures in a row.
    static qint64 delayAfter(int failures);

private:
    struct Record
    {
        int failures = 0;
        qint64 lastFailure = 0;
        qint64 until = 0;
        // The end of the wait whose refusal was logged.
        qint64 refusalLogged = -1;
    };
    struct Ticket
    {
        QByteArray key;
        qint64 issued = 0;
    };
    // Under the mutex. `spared`: the opening showed a ticket, so the strangers' budget does not hold it.
    Refusal refusalLocked(const QString &address, qint64 now, bool spared);
    // How long strangers must wait for the budget; 0 when neither is spent.
    qint64 strangersWaitLocked(qint64 now) const;
    // The ticket is held and has not expired.
    bool ticketHeldLocked(const QByteArray &id, qint64 now) const;
    // Marks the refusal's first of its wait for the log.
    void noteRefusalLocked(const QString &address, Refusal &refusal);
    Refusal admit(const QString &address);
    std::optional<QByteArray> ticketKey(const QByteArray &id);
    bool takeTurn(const QString &address, const QByteArray &ticket, Refusal &refusal);
    Failure failed(const QString &address);
    void proved(const QString &address, const RemoteTicket &issued);
    void endTurn(const QString &address);
    // Forgets the quiet addresses, the tickets that expired, the failures that left the budgets' windows,
    // and the strangers logged in a spell that is over.
    void forgetQuiet(qint64 now);

    std::function<qint64()> m_clock;
    QMutex m_mutex;
    QHash<QString, Record> m_records;
    // The tickets held, by id.
    QHash<QByteArray, Ticket> m_tickets;
    // The addresses whose proof is being checked, each with the ticket its opening showed (empty when none).
    QHash<QString, QByteArray> m_checking;
    // When each failure within the minute's, and the day's, window came, oldest first.
    std::deque<qint64> m_minuteFailures;
    std::deque<qint64> m_dayFailures;
    // The strangers whose refusal was logged while a budget is spent, and whether the rest were told.
    QSet<QString> m_loggedStrangers;
    bool m_toldNoMore = false;
    // The day's budget was told spent, and its window has not emptied since.
    bool m_dayTold = false;
};
