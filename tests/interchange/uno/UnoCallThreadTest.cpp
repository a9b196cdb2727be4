#include "interchange/uno/UnoCallThread.h"

#include "interchange/SpreadsheetError.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(UnoCallThreadTest, RunsJobsInTurnAndPassesTheirErrorsOn)
{
    UnoCallThread thread;
    int total = 0;
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(thread.run([&] { total += k; }, 1000ms));
    EXPECT_EQ(total, 6);
    EXPECT_THROW(thread.run([] { throw SpreadsheetError(QStringLiteral("refused")); }, 1000ms),
                 SpreadsheetError);
    EXPECT_TRUE(thread.run([] {}, 1000ms));
}

TEST(UnoCallThreadTest, GivesUpAJobPastTheDeadlineWithoutWaitingForIt)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto ended = std::make_shared<std::atomic_bool>(false);
    const auto start = std::chrono::steady_clock::now();
    {
        UnoCallThread thread;
        EXPECT_FALSE(thread.run(
            [released, ended] {
                released.wait();
                *ended = true;
            },
            100ms));
        EXPECT_TRUE(thread.isAbandoned());
        EXPECT_THROW(thread.run([] {}, 100ms), SpreadsheetError);
    } // destroyed while its job still hangs
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(*ended);
    release.set_value();
    for (int wait = 0; wait < 100 && !*ended; ++wait)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(*ended);
}

} // namespace
