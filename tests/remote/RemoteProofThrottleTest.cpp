#include "remote/RemoteProofThrottle.h"

#include <gtest/gtest.h>

namespace {

const QString Guesser = QStringLiteral("192.0.2.7");

// A throttle on a clock the test moves.
struct ThrottleOnClock
{
    qint64 now = 1000000;
    RemoteProofThrottle throttle{[this] { return now; }};
};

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
                 {10, RemoteProofThrottle::LockoutMs},
                 {25, RemoteProofThrottle::LockoutMs}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failures);
        EXPECT_EQ(RemoteProofThrottle::delayAfter(c.failures), c.waitMs);
    }
}

TEST(RemoteProofThrottleTest, QuickFailuresMustWaitAndTheLockoutIsReportedOnce_Issue142)
{
    ThrottleOnClock clock;
    RemoteProofThrottle &throttle = clock.throttle;
    for (int failure = 1; failure <= RemoteProofThrottle::FreeFailures; ++failure) {
        EXPECT_EQ(throttle.waitOf(Guesser), 0) << failure;
        EXPECT_FALSE(throttle.failed(Guesser));
    }
    EXPECT_FALSE(throttle.failed(Guesser));
    EXPECT_EQ(throttle.waitOf(Guesser), 1000);
    // Another address is not held back.
    EXPECT_EQ(throttle.waitOf(QStringLiteral("192.0.2.8")), 0);
    clock.now += 400;
    EXPECT_EQ(throttle.waitOf(Guesser), 600);

    // Each wait sat out, each proof wrong: the tenth failure locks the address out, and only it says so.
    QList<int> reported;
    for (int failure = 5; failure <= 12; ++failure) {
        clock.now += throttle.waitOf(Guesser);
        if (throttle.failed(Guesser))
            reported.append(failure);
    }
    EXPECT_EQ(reported, QList<int>{RemoteProofThrottle::LockoutFailures});
    EXPECT_EQ(throttle.waitOf(Guesser), RemoteProofThrottle::LockoutMs);
}

TEST(RemoteProofThrottleTest, AGoodProofOrAQuietSpellStartsAfresh)
{
    ThrottleOnClock clock;
    RemoteProofThrottle &throttle = clock.throttle;
    for (int failure = 0; failure < 5; ++failure)
        throttle.failed(Guesser);
    ASSERT_GT(throttle.waitOf(Guesser), 0);
    throttle.succeeded(Guesser);
    EXPECT_EQ(throttle.waitOf(Guesser), 0);

    for (int failure = 0; failure < 5; ++failure)
        throttle.failed(Guesser);
    clock.now += RemoteProofThrottle::ForgetMs + RemoteProofThrottle::delayAfter(5);
    // Forgotten: the next failure is the first again, free.
    throttle.failed(Guesser);
    EXPECT_EQ(throttle.waitOf(Guesser), 0);
}
