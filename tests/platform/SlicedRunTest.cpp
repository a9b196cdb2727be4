/*
 * Checks the runner that carries out a long job in slices from the event loop. The fixture hands a
 * CountingJob to SlicedRun, and turn() lets the event loop run the next slice. Steps, finishes,
 * busy marks and the finished signal are recorded in the fixture, so the tests can check both
 * their number and their order.
 */
#include "platform/SlicedRun.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Counts its steps; the step numbered `throwAt` fails, the one numbered `abortAt` asks its runner to stop.
struct CountingJob : SlicedJob
{
    int total = 5;
    int throwAt = -1;
    // The runner takes ownership of the job, so the results are written through pointers into the
    // fixture, where they can still be read once the job is gone.
    int *steps = nullptr;
    int *finishes = nullptr;
    bool *finishedAborted = nullptr;
    std::function<void(int)> during;

    bool step() override
    {
        ++*steps;
        // The hook runs after the step is counted and before it can fail, so it sees the number of
        // the current step.
        if (during)
            during(*steps);
        if (*steps == throwAt)
            throw std::runtime_error("broken step");
        // True asks for another step. With a total of 5, the fifth step returns false and ends the
        // job.
        return *steps < total;
    }
    void finish(bool aborted) override
    {
        ++*finishes;
        *finishedAborted = aborted;
    }
};

struct RunFixture : ::testing::Test
{
    SlicedRun run;
    int steps = 0;
    int finishes = 0;
    bool aborted = false;
    QList<bool> busy;
    QList<bool> signalled;

    RunFixture()
    {
        run.setBusy = [this](bool on) { busy.append(on); };
        QObject::connect(&run, &SlicedRun::finished, [this](bool a) { signalled.append(a); });
    }

    std::unique_ptr<CountingJob> job()
    {
        auto made = std::make_unique<CountingJob>();
        made->steps = &steps;
        made->finishes = &finishes;
        made->finishedAborted = &aborted;
        return made;
    }

    static void turn() { QCoreApplication::processEvents(); }
};

TEST_F(RunFixture, NoSliceBudgetRunsOneStepPerTurnAndHoldsTheBusyMarkUntilTheEnd)
{
    run.setSliceMs(0);
    ASSERT_TRUE(run.start(job(), QStringLiteral("job")));
    EXPECT_EQ(steps, 0); // nothing runs inside the call that starts it
    EXPECT_EQ(busy, QList<bool>{true});
    for (int expected = 1; expected <= 5; ++expected) {
        turn();
        EXPECT_EQ(steps, expected);
    }
    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(aborted);
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    EXPECT_EQ(signalled, QList<bool>{false});
}

TEST_F(RunFixture, AWideBudgetRunsAShortJobInOneTurn)
{
    // No budget is set here, so the default one has to be wide enough for all five short steps.
    ASSERT_TRUE(run.start(job(), QStringLiteral("job")));
    turn();
    EXPECT_EQ(steps, 5);
    EXPECT_FALSE(run.isRunning());
}

TEST_F(RunFixture, AbortBetweenStepsEndsAtOnceAndALateSliceDoesNothing)
{
    run.setSliceMs(0);
    ASSERT_TRUE(run.start(job(), QStringLiteral("job")));
    turn();
    run.abort();
    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    // A slice may still be waiting in the event loop from before the abort; the steps must stay at
    // 1 and the signal must not come twice.
    turn();
    turn();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(signalled, QList<bool>{true});
}

TEST_F(RunFixture, AbortDuringAStepEndsAfterThatStep)
{
    auto made = job();
    made->during = [this](int step) {
        if (step == 2)
            run.abort();
    };
    ASSERT_TRUE(run.start(std::move(made), QStringLiteral("job")));
    turn();
    // Step 2 returned true, since 2 is less than 5, yet no third step follows: the abort is acted
    // on as soon as the step returns.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(aborted);
}

TEST_F(RunFixture, AFailingStepEndsTheJobAsAbortedAndTheRunnerTakesTheNext)
{
    auto failing = job();
    failing->throwAt = 3;
    ASSERT_TRUE(run.start(std::move(failing), QStringLiteral("job")));
    // The refused job does not run: the count after the turn is 3, all from the first one.
    EXPECT_FALSE(run.start(job(), QStringLiteral("second"))); // one job at a time
    turn();
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(run.isRunning());

    // Only the step count is reset. The aborted mark is still true from the failed job and is
    // cleared by the second job's finish().
    steps = 0;
    ASSERT_TRUE(run.start(job(), QStringLiteral("second")));
    turn();
    EXPECT_EQ(steps, 5);
    EXPECT_FALSE(aborted);
}

} // namespace
