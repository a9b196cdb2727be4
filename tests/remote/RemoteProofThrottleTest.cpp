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

// Whether a proof of `address` would be checked now.
bool mayTry(Throttle &throttle, const QString &address)
{
    return Throttle::Turn(throttle, address).take();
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

TEST(RemoteProofThrottleTest, AllAddressesShareABudgetAndALockoutOutlastsAnyCrowdOfGuessers_Issue172)
{
    ThrottleOnClock clock;
    Throttle &throttle = clock.throttle;
    for (int failure = 0; failure < Throttle::LockoutFailures; ++failure) {
        clock.now += throttle.waitOf(Guesser);
        failOnce(throttle, Guesser);
    }
    // A minute later the guesser's failures have left the budget's window; it is still locked out.
    clock.now += Throttle::BudgetWindowMs;
    ASSERT_EQ(throttle.waitOf(Guesser), Throttle::LockoutMs - Throttle::BudgetWindowMs);

    // Thousands of addresses, one proof each: the budget's worth is checked, and its end is reported once.
    int checked = 0;
    QList<int> spentAt;
    for (int i = 0; i < 5000; ++i) {
        Throttle::Turn turn(throttle, crowdAddress(i));
        if (!turn.take())
            continue;
        ++checked;
        if (turn.failed().budgetSpent)
            spentAt.append(checked);
    }
    EXPECT_EQ(checked, Throttle::FailureBudget);
    EXPECT_EQ(spentAt, QList<int>{Throttle::FailureBudget});
    EXPECT_EQ(throttle.waitOf(Neighbour), Throttle::BudgetWindowMs);
    EXPECT_EQ(throttle.waitOf(Guesser), Throttle::LockoutMs - Throttle::BudgetWindowMs);

    // The minute over, addresses may try again; the lockout holds.
    clock.now += Throttle::BudgetWindowMs;
    EXPECT_EQ(throttle.waitOf(Neighbour), 0);
    EXPECT_EQ(throttle.waitOf(Guesser), Throttle::LockoutMs - 2 * Throttle::BudgetWindowMs);

    // A proof being checked counts against the budget: with one failure short of it, the proof in hand
    // leaves no turn for another address.
    for (int i = 0; i < Throttle::FailureBudget - 1; ++i)
        failOnce(throttle, crowdAddress(5000 + i));
    Throttle::Turn inHand(throttle, Neighbour);
    ASSERT_TRUE(inHand.take());
    EXPECT_FALSE(mayTry(throttle, crowdAddress(6000)));
    EXPECT_TRUE(inHand.failed().budgetSpent);
}
