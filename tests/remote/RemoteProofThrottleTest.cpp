#include "remote/RemoteProofThrottle.h"

#include <gtest/gtest.h>

namespace {

using Throttle = RemoteProofThrottle;

const QString Guesser = QStringLiteral("192.0.2.7");
const QString Neighbour = QStringLiteral("192.0.2.8");

// A throttle on a clock the test moves.
struct ThrottleOnClock
{
    qint64 now = 1000000;
    Throttle throttle{[this] { return now; }};
};

// One proof of `address` checked and found wrong; the turn must be given.
Throttle::Failure failOnce(Throttle &throttle, const QString &address)
{
    Throttle::Turn turn(throttle, address);
    EXPECT_TRUE(turn.take()) << address.toStdString();
    return turn.failed();
}

// A ticket such as a session gives, each one new.
RemoteTicket newTicket()
{
    static int issued = 0;
    return RemoteTicket{QByteArray::number(++issued).rightJustified(RemoteProtocol::TicketIdBytes, '0'),
                        QByteArray(32, 'k')};
}

// One proof of `address`, its opening showing `shown`, checked and found right: the ticket the session
// gives, none when the turn was not given.
RemoteTicket proveOnce(Throttle &throttle, const QString &address, const RemoteTicket &shown = {})
{
    Throttle::Turn turn(throttle, address);
    if (!turn.take(shown.id))
        return {};
    const RemoteTicket issued = newTicket();
    turn.proved(issued);
    return issued;
}

// Whether a proof of `address`, its opening showing `shown`, would be checked now.
bool mayTry(Throttle &throttle, const QString &address, const RemoteTicket &shown = {})
{
    return Throttle::Turn(throttle, address).take(shown.id);
}

QString crowdAddress(int i)
{
    return QStringLiteral("198.51.%1.%2").arg(i / 256).arg(i % 256);
}

} // namespace

TEST(RemoteProofThrottleTest, TheWaitGrowsAfterTheFreeFailuresUpToTheLockout_Issue142)
{
    const struct
    {
        int failures;
        qint64 waitMs;
    } cases[] = {{0, 0},
                 {3, 0},
                 {4, 1000},
                 {5, 2000},
                 {9, 32000},
                 {10, Throttle::LockoutMs},
                 {25, Throttle::LockoutMs}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failures);
        EXPECT_EQ(Throttle::delayAfter(c.failures), c.waitMs);
    }
}

TEST(RemoteProofThrottleTest, QuickFailuresMustWaitAndTheLockoutIsReportedOnce_Issue142)
{
    ThrottleOnClock clock;
    Throttle &throttle = clock.throttle;
    for (int failure = 1; failure <= Throttle::FreeFailures; ++failure) {
        EXPECT_EQ(throttle.waitOf(Guesser), 0) << failure;
        EXPECT_FALSE(failOnce(throttle, Guesser).lockedOut);
    }
    EXPECT_FALSE(failOnce(throttle, Guesser).lockedOut);
    EXPECT_EQ(throttle.waitOf(Guesser), 1000);
    EXPECT_FALSE(mayTry(throttle, Guesser));
    // Another address is not held back.
    EXPECT_EQ(throttle.waitOf(Neighbour), 0);
    clock.now += 400;
    EXPECT_EQ(throttle.waitOf(Guesser), 600);

    // Each wait sat out, each proof wrong: the tenth failure locks the address out, and only it says so.
    QList<int> reported;
    for (int failure = 5; failure <= 12; ++failure) {
        clock.now += throttle.waitOf(Guesser);
        if (failOnce(throttle, Guesser).lockedOut)
            reported.append(failure);
    }
    EXPECT_EQ(reported, QList<int>{Throttle::LockoutFailures});
    EXPECT_EQ(throttle.waitOf(Guesser), Throttle::LockoutMs);
}

TEST(RemoteProofThrottleTest, AGoodProofForgivesNothingAndAQuietSpellStartsAfresh_Issue172)
{
    ThrottleOnClock clock;
    Throttle &throttle = clock.throttle;
    for (int failure = 0; failure < 5; ++failure) {
        clock.now += throttle.waitOf(Guesser);
        failOnce(throttle, Guesser);
    }
    clock.now += throttle.waitOf(Guesser);
    {
        // A good proof from the same address, perhaps another user behind it: its turn ends uncounted.
        Throttle::Turn good(throttle, Guesser);
        ASSERT_TRUE(good.take());
    }
    EXPECT_EQ(throttle.waitOf(Guesser), 0);
    failOnce(throttle, Guesser);
    EXPECT_EQ(throttle.waitOf(Guesser), Throttle::delayAfter(6));

    clock.now += Throttle::ForgetMs + Throttle::delayAfter(6);
    // Forgotten: the next failure is the first again, free.
    failOnce(throttle, Guesser);
    EXPECT_EQ(throttle.waitOf(Guesser), 0);
}

TEST(RemoteProofThrottleTest, OnlyOneProofOfAnAddressIsCheckedAtATime_Issue172)
{
    ThrottleOnClock clock;
    Throttle &throttle = clock.throttle;
    auto first = std::make_unique<Throttle::Turn>(throttle, Guesser);
    ASSERT_TRUE(first->take());
    Throttle::Turn second(throttle, Guesser);
    EXPECT_FALSE(second.take());
    // Given no turn, it counts nothing.
    second.failed();
    EXPECT_TRUE(mayTry(throttle, Neighbour));
    first.reset();
    EXPECT_TRUE(second.take());
    EXPECT_EQ(throttle.waitOf(Guesser), 0);
}

TEST(RemoteProofThrottleTest, StrangersShareABudgetAndALockoutOutlastsAnyCrowdOfGuessers_Issue172)
{
    ThrottleOnClock clock;
    Throttle &throttle = clock.throttle;
    for (int failure = 0; failure < Throttle::LockoutFailures; ++failure) {
        clock.now += throttle.waitOf(Guesser);
        failOnce(throttle, Guesser);
    }
    // A minute later the guesser's failures have left the budget's window; it is still locked out.
    clock.now += Throttle::MinuteMs;
    ASSERT_EQ(throttle.waitOf(Guesser), Throttle::LockoutMs - Throttle::MinuteMs);

    // Thousands of addresses, one proof each: the budget's worth is checked, and its end is reported once.
    int checked = 0;
    QList<int> spentAt;
    for (int i = 0; i < 5000; ++i) {
        Throttle::Turn turn(throttle, crowdAddress(i));
        if (!turn.take())
            continue;
        ++checked;
        if (turn.failed().minuteSpent)
            spentAt.append(checked);
    }
    EXPECT_EQ(checked, Throttle::MinuteBudget);
    EXPECT_EQ(spentAt, QList<int>{Throttle::MinuteBudget});
    EXPECT_EQ(throttle.waitOf(Neighbour), Throttle::MinuteMs);
    EXPECT_EQ(throttle.waitOf(Guesser), Throttle::LockoutMs - Throttle::MinuteMs);

    // The minute over, addresses may try again; the lockout holds.
    clock.now += Throttle::MinuteMs;
    EXPECT_EQ(throttle.waitOf(Neighbour), 0);
    EXPECT_EQ(throttle.waitOf(Guesser), Throttle::LockoutMs - 2 * Throttle::MinuteMs);

    // A proof being checked counts against the budget: with one failure short of it, the proof in hand
    // leaves no turn for another address.
    for (int i = 0; i < Throttle::MinuteBudget - 1; ++i)
        failOnce(throttle, crowdAddress(5000 + i));
    Throttle::Turn inHand(throttle, Neighbour);
    ASSERT_TRUE(inHand.take());
    EXPECT_FALSE(mayTry(throttle, crowdAddress(6000)));
    EXPECT_TRUE(inHand.failed().minuteSpent);
}

// Someone who can reach the port but knows no secret spent the budget from fresh addresses and kept every
// peer out, the right secret included.
TEST(RemoteProofThrottleTest, StrangersSpendingTheBudgetKeepOutNoClientThatProvedTheSecret_Issue178)
{
    ThrottleOnClock clock;
    Throttle &throttle = clock.throttle;
    const QString pitWall = QStringLiteral("192.0.2.20");
    RemoteTicket ticket = proveOnce(throttle, pitWall);
    ASSERT_FALSE(ticket.isEmpty());
    int checked = 0;
    for (int i = 0; i < 500; ++i) {
        Throttle::Turn turn(throttle, crowdAddress(i));
        if (turn.take()) {
            ++checked;
            turn.failed();
        } else {
            EXPECT_EQ(turn.refusal().reason, Throttle::Reason::Strangers);
        }
    }
    EXPECT_EQ(checked, Throttle::MinuteBudget);
    EXPECT_EQ(throttle.waitOf(Neighbour), Throttle::MinuteMs);
    // Before its hello every opening is told the strangers' wait: only the hello shows a ticket.
    EXPECT_EQ(Throttle::Turn(throttle, pitWall).admit().reason, Throttle::Reason::Strangers);
    EXPECT_FALSE(mayTry(throttle, pitWall));
    // The client that proved the secret shows its ticket, from whatever address, and gets the next.
    ticket = proveOnce(throttle, Neighbour, ticket);
    EXPECT_FALSE(ticket.isEmpty());

    // Its address's own failures hold it back.
    clock.now += Throttle::MinuteMs;
    for (int failure = 1; failure <= Throttle::FreeFailures + 1; ++failure) {
        clock.now += throttle.waitOf(pitWall);
        failOnce(throttle, pitWall);
    }
    const Throttle::Refusal own = Throttle::Turn(throttle, pitWall).admit();
    EXPECT_EQ(own.reason, Throttle::Reason::Address);
    EXPECT_EQ(own.waitMs, Throttle::delayAfter(Throttle::FreeFailures + 1));
    EXPECT_EQ(own.failures, Throttle::FreeFailures + 1);
    EXPECT_EQ(throttle.waitOf(Neighbour), 0);

    // Not shown within a day, the ticket has expired: its client is a stranger like any other.
    clock.now += Throttle::TicketMs;
    for (int i = 0; i < Throttle::MinuteBudget; ++i)
        failOnce(throttle, crowdAddress(1000 + i));
    EXPECT_FALSE(mayTry(throttle, Neighbour, ticket));
}

TEST(RemoteProofThrottleTest, StrangersGuessingAllDayFromFreshAddressesGetTheDaysBudgetAndNoMore_Issue178)
{
    ThrottleOnClock clock;
    Throttle &throttle = clock.throttle;
    const QString pitWall = QStringLiteral("192.0.2.20");
    RemoteTicket ticket = proveOnce(throttle, pitWall);
    ASSERT_FALSE(ticket.isEmpty());
    const qint64 start = clock.now;
    // Every ten seconds of a day, guesses from fresh addresses until one is refused.
    int checked = 0;
    int address = 0;
    QList<int> daySpentAt;
    for (; clock.now - start < Throttle::DayMs; clock.now += 10000) {
        for (int round = 0;; ++round) {
            ASSERT_LE(round, Throttle::MinuteBudget)
                << "no stranger refused " << (clock.now - start) << " ms in";
            Throttle::Turn turn(throttle, crowdAddress(address++));
            if (!turn.take())
                break;
            ++checked;
            if (turn.failed().daySpent)
                daySpentAt.append(checked);
        }
        // The client with its ticket is served all along.
        if (clock.now % 3600000 == start % 3600000) {
            ticket = proveOnce(throttle, pitWall, ticket);
            ASSERT_FALSE(ticket.isEmpty()) << (clock.now - start);
        }
    }
    EXPECT_EQ(checked, Throttle::DayBudget);
    EXPECT_EQ(daySpentAt, QList<int>{Throttle::DayBudget});
    // The first of the day's failures leaves the window a day after it came: then strangers may try again.
    clock.now = start + Throttle::DayMs;
    EXPECT_EQ(throttle.waitOf(crowdAddress(address)), 0);
}

TEST(RemoteProofThrottleTest, OneAddressGuessingAsFastAsItMayGetsTenAndThenOneAFifteenMinutes_Issue178)
{
    ThrottleOnClock clock;
    Throttle &throttle = clock.throttle;
    // Alone it never spends the strangers' budget: only its own waits hold it.
    const qint64 start = clock.now;
    int checked = 0;
    while (true) {
        clock.now += throttle.waitOf(Guesser);
        if (clock.now - start >= Throttle::DayMs)
            break;
        failOnce(throttle, Guesser);
        ++checked;
        ASSERT_LE(checked, Throttle::LockoutFailures + Throttle::DayMs / Throttle::LockoutMs)
            << "the address is not made to wait long enough";
        // Proved again now and then, as a shared address might be: it forgives nothing.
        if (checked % 20 == 0) {
            Throttle::Turn turn(throttle, Guesser);
            clock.now += throttle.waitOf(Guesser);
            ASSERT_TRUE(turn.take());
            turn.proved(newTicket());
        }
    }
    // Ten within the first minute, then one each lockout: 10 + 95 in the first day.
    EXPECT_EQ(checked, Throttle::LockoutFailures + int((Throttle::DayMs - 63000 - 1) / Throttle::LockoutMs));
}

TEST(RemoteProofThrottleTest, ARefusalIsToLogOncePerAddressAndWait_Issue178)
{
    ThrottleOnClock clock;
    Throttle &throttle = clock.throttle;
    for (int failure = 0; failure <= Throttle::FreeFailures; ++failure)
        failOnce(throttle, Guesser);
    const auto admit = [&](const QString &address) { return Throttle::Turn(throttle, address).admit(); };
    const Throttle::Refusal first = admit(Guesser);
    EXPECT_EQ(first.reason, Throttle::Reason::Address);
    EXPECT_TRUE(first.log);
    EXPECT_FALSE(admit(Guesser).log);
    // Refused at its hello within the same wait: not again.
    Throttle::Turn atHello(throttle, Guesser);
    EXPECT_FALSE(atHello.take());
    EXPECT_FALSE(atHello.refusal().log);
    // The next wait is logged once again.
    clock.now += throttle.waitOf(Guesser);
    failOnce(throttle, Guesser);
    EXPECT_TRUE(admit(Guesser).log);
    EXPECT_FALSE(admit(Guesser).log);

    // With the strangers' budget spent, each stranger's first refusal (at its hello, which shows no ticket)
    // up to a count, then one line for the rest, then none.
    clock.now += Throttle::MinuteMs;
    for (int i = 0; i < Throttle::MinuteBudget; ++i)
        failOnce(throttle, crowdAddress(i));
    const auto refuse = [&](const QString &address) {
        Throttle::Turn turn(throttle, address);
        EXPECT_FALSE(turn.take());
        return turn.refusal();
    };
    // Told the wait before its challenge, no refusal is logged yet: the hello may show a ticket.
    EXPECT_FALSE(admit(crowdAddress(100)).log);
    QList<int> logged;
    QList<int> noMore;
    for (int round = 0; round < 2; ++round) {
        for (int i = 100; i < 100 + Throttle::LoggedStrangers + 5; ++i) {
            const Throttle::Refusal refusal = refuse(crowdAddress(i));
            EXPECT_EQ(refusal.reason, Throttle::Reason::Strangers);
            if (refusal.log)
                logged.append(i);
            if (refusal.logNoMore)
                noMore.append(i);
        }
    }
    EXPECT_EQ(logged.size(), Throttle::LoggedStrangers);
    EXPECT_EQ(noMore, QList<int>{100 + Throttle::LoggedStrangers});
    // A new spell is told afresh.
    clock.now += Throttle::MinuteMs;
    for (int i = 0; i < Throttle::MinuteBudget; ++i)
        failOnce(throttle, crowdAddress(200 + i));
    EXPECT_TRUE(refuse(crowdAddress(100)).log);
}

// Once spent, the day's budget was reported again whenever a failure leaving its window let one more in.
TEST(RemoteProofThrottleTest, TheDaysBudgetSpentIsReportedOnceUntilADayWithoutFailuresHasPassed_Issue185)
{
    ThrottleOnClock clock;
    Throttle &throttle = clock.throttle;
    int address = 0;
    QList<qint64> reportedAt;
    // Strangers guessing from fresh addresses, a minute's budget each minute, for `minutes` minutes.
    const auto guessFor = [&](int minutes) {
        for (int minute = 0; minute < minutes; ++minute, clock.now += Throttle::MinuteMs) {
            for (int i = 0; i < Throttle::MinuteBudget; ++i) {
                Throttle::Turn turn(throttle, crowdAddress(address++));
                if (turn.take() && turn.failed().daySpent)
                    reportedAt.append(clock.now);
            }
        }
    };
    const qint64 start = clock.now;
    const int spendingMinutes = Throttle::DayBudget / Throttle::MinuteBudget;
    guessFor(spendingMinutes);
    ASSERT_EQ(reportedAt, QList<qint64>{start + (spendingMinutes - 1) * Throttle::MinuteMs});
    EXPECT_GT(throttle.waitOf(crowdAddress(address)), 0);

    // A day on, the first minute's failures leave the window and strangers fill it again, minute by minute.
    clock.now = start + Throttle::DayMs;
    EXPECT_EQ(throttle.waitOf(crowdAddress(address)), 0);
    guessFor(spendingMinutes);
    EXPECT_EQ(reportedAt.size(), 1);

    // A day without failures ends the spell: the next one is reported again.
    clock.now += Throttle::DayMs;
    guessFor(spendingMinutes);
    EXPECT_EQ(reportedAt.size(), 2);
}

// An address that had proved the secret was spared the strangers' budget, so a host on the way could earn
// itself such addresses by passing the owner's openings through from them and cutting them after the proof.
TEST(RemoteProofThrottleTest, OnlyATicketShownOnceWithinADaySparesAnOpeningTheStrangersBudget_Issue185)
{
    ThrottleOnClock clock;
    Throttle &throttle = clock.throttle;
    // The owner's opening passed through from a borrowed address: the ticket goes to the owner's program.
    const QString borrowed = QStringLiteral("192.0.2.30");
    RemoteTicket ticket = proveOnce(throttle, borrowed);
    ASSERT_FALSE(ticket.isEmpty());
    // The borrowed address's wrong secrets count like anyone's.
    for (int failure = 0; failure < Throttle::FreeFailures; ++failure)
        failOnce(throttle, borrowed);
    for (int i = 0; i < Throttle::MinuteBudget - Throttle::FreeFailures - 1; ++i)
        failOnce(throttle, crowdAddress(i));

    // The owner's ticket spares its next opening, from whatever address, and is spent by it.
    const RemoteTicket first = ticket;
    ticket = proveOnce(throttle, Neighbour, first);
    ASSERT_FALSE(ticket.isEmpty());
    // A ticket shown with a wrong secret is spent too, and the failure counts: here the budget's last.
    {
        Throttle::Turn turn(throttle, Guesser);
        ASSERT_TRUE(turn.take(ticket.id));
        EXPECT_TRUE(turn.failed().minuteSpent);
    }
    // The budget spent, the borrowed address waits like a stranger, and no ticket spent or unknown helps.
    EXPECT_EQ(throttle.waitOf(borrowed), Throttle::MinuteMs);
    EXPECT_FALSE(mayTry(throttle, borrowed));
    EXPECT_FALSE(mayTry(throttle, Neighbour, first));
    EXPECT_FALSE(mayTry(throttle, Guesser, ticket));
    EXPECT_FALSE(
        mayTry(throttle, borrowed, RemoteTicket{QByteArray(RemoteProtocol::TicketIdBytes, 'x'), {}}));

    // A ticket lasts a day.
    clock.now += Throttle::MinuteMs;
    ticket = proveOnce(throttle, Neighbour);
    ASSERT_FALSE(ticket.isEmpty());
    clock.now += Throttle::TicketMs - 1;
    EXPECT_TRUE(Throttle::Turn(throttle, Neighbour).ticketKey(ticket.id));
    clock.now += 1;
    EXPECT_FALSE(Throttle::Turn(throttle, Neighbour).ticketKey(ticket.id));

    // Many held at once, the oldest goes first.
    QList<RemoteTicket> issued;
    for (int i = 0; i <= Throttle::MaxTickets; ++i, clock.now += 1)
        issued.append(proveOnce(throttle, crowdAddress(100 + i)));
    EXPECT_FALSE(Throttle::Turn(throttle, Neighbour).ticketKey(issued.first().id));
    EXPECT_TRUE(Throttle::Turn(throttle, Neighbour).ticketKey(issued[1].id));
    EXPECT_TRUE(Throttle::Turn(throttle, Neighbour).ticketKey(issued.last().id));
}
