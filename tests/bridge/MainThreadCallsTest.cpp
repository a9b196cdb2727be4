/*
 * Tests the queue through which other threads hand steps to the main thread, and what a session
 * reset does to it. post() queues a step and goes on, while call() waits until its step has run or
 * been dropped and tells which. The test body is the main thread, so it has to serve the queue
 * before it joins a thread that waits in a call.
 */
#include "bridge/MainThreadCalls.h"

#include "BridgeTestSupport.h"

#include <QList>
#include <gtest/gtest.h>
#include <thread>

TEST(MainThreadCalls, KeepsTheOrderOfPostsAndCallsFromTwoThreads)
{
    MainThreadCalls calls;
    QList<QPair<int, int>> ran; // (thread, step), touched on the main thread only
    // Written on the main thread and read by the producers, hence atomic. The threads are numbered
    // 1 and 2, so slot 0 stays unused.
    std::atomic<int> lastRun[3] = {-1, -1, -1};
    std::atomic<int> finished = 0;
    std::atomic<bool> callReturnedEarly = false;
    constexpr int Steps = 500;

    const auto producer = [&](int thread) {
        for (int step = 0; step < Steps; ++step) {
            const auto body = [&, thread, step] {
                ran.append({thread, step});
                lastRun[thread] = step;
            };
            // Steps 4, 9, 14 and so on are calls, each behind four posts that must have run first.
            if (step % 5 == 4) {
                // A call returns once its step has run, after every earlier one.
                if (!calls.call(body) || lastRun[thread] != step)
                    callReturnedEarly = true;
            } else {
                calls.post(body);
            }
        }
        ++finished;
    };
    std::thread first(producer, 1);
    std::thread second(producer, 2);
    // This wait has to come before the joins: the producers finish only once the main thread has
    // run their calls, so joining first would block both sides.
    EXPECT_TRUE(waitUntil([&] { return finished == 2; }));
    first.join();
    second.join();
    calls.serveFor(0);

    EXPECT_FALSE(callReturnedEarly);
    ASSERT_EQ(ran.size(), 2 * Steps);
    // Order is kept within each thread; how the two interleave is left open.
    int next[3] = {};
    for (const auto &[thread, step] : std::as_const(ran))
        EXPECT_EQ(step, next[thread]++) << "thread " << thread;
}

TEST(MainThreadCalls, AResetFromOutsideDropsTheStepsMadeBeforeIt)
{
    MainThreadCalls calls;
    QStringList ran;
    calls.post([&] { ran << QStringLiteral("old post"); });
    const quint64 before = calls.generation();

    std::atomic<int> callResult = -1;
    std::thread waiter([&] { callResult = calls.call([&] { ran << QStringLiteral("old call"); }) ? 1 : 0; });
    // Both steps must be queued before the reset. A call arriving after it would belong to the new
    // session, and the join would wait for a step nobody serves.
    while (calls.pendingSteps() < 2)
        QThread::yieldCurrentThread();
    calls.resetSession();
    waiter.join();

    // The generation taken before the reset marks this step as old, so it is dropped although it
    // is queued later.
    calls.post([&] { ran << QStringLiteral("made before, posted after"); }, before);
    calls.post([&] { ran << QStringLiteral("new"); });
    calls.serveFor(0);
    EXPECT_EQ(ran, QStringList{QStringLiteral("new")});
    EXPECT_EQ(callResult, 0);
}

TEST(MainThreadCalls, AResetRunByAQueuedStepKeepsTheStepsAfterIt)
{
    MainThreadCalls calls;
    QStringList ran;
    // Here the reset comes from inside the queue, so what stands behind it already belongs to the
    // new run and has to survive.
    calls.post([&] {
        calls.resetSession(); // the bridge following a new run clears the session itself
        ran << QStringLiteral("new run");
    });
    calls.post([&] { ran << QStringLiteral("first record of the run"); });
    calls.serveFor(0);
    EXPECT_EQ(ran, QStringList({QStringLiteral("new run"), QStringLiteral("first record of the run")}));
}
