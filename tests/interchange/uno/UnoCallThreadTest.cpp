/*
 * Checks the thread that office calls run on: jobs run one at a time, their errors reach the
 * caller through the future, and a job that hangs can be abandoned without blocking the caller.
 */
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
        EXPECT_NO_THROW(thread.start([&] { total += k; }).get());
    EXPECT_EQ(total, 6);
    EXPECT_THROW(thread.start([] { throw SpreadsheetError(QStringLiteral("refused")); }).get(),
                 SpreadsheetError);
    // A job that threw must leave the thread usable for the next one.
    EXPECT_NO_THROW(thread.start([] {}).get());
}

TEST(UnoCallThreadTest, GivesUpAJobPastTheDeadlineWithoutWaitingForIt)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto ended = std::make_shared<std::atomic_bool>(false);
    const auto start = std::chrono::steady_clock::now();
    {
        UnoCallThread thread;
        // Captured by value, because the job goes on running after the thread object is gone.
        const std::shared_future<void> done = thread.start([released, ended] {
            released.wait();
            *ended = true;
        });
        EXPECT_EQ(done.wait_for(100ms), std::future_status::timeout);
        EXPECT_TRUE(thread.isBusy());
        EXPECT_THROW(thread.start([] {}), SpreadsheetError) << "one call at a time";
        thread.abandon();
        EXPECT_TRUE(thread.isAbandoned());
        EXPECT_THROW(thread.start([] {}), SpreadsheetError);
    } // destroyed while its job still hangs
    // The job is released further down, so a destructor that joined it would hang here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(*ended);
    release.set_value();
    // Gives the released job up to a second, 100 waits of 10 ms, to finish.
    for (int wait = 0; wait < 100 && !*ended; ++wait)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(*ended);
}

} // namespace
