/*
 * Passes one job at a time to a worker thread through a mutex-guarded slot and reports its end
 * through a shared future. The caller fills the slot and wakes the worker, which empties it and
 * runs the job. Giving up detaches the worker instead of waiting for it.
 */
#include "UnoCallThread.h"

#include "interchange/SpreadsheetError.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct UnoCallThread::Channel
{
    std::mutex mutex;
    std::condition_variable wake;
    std::packaged_task<void()> task;
    bool stop = false;
};

UnoCallThread::UnoCallThread()
    : m_channel(std::make_shared<Channel>())
{
    // The thread holds the channel itself: it may outlive this object while a hung call ends.
    m_thread = std::thread([channel = m_channel] {
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock lock(channel->mutex);
                channel->wake.wait(lock, [&] { return channel->task.valid() || channel->stop; });
                // A task already in the slot still runs when stop is set, so its future gets a
                // result.
                if (!channel->task.valid())
                    return;
                task = std::move(channel->task);
            }
            // Runs unlocked, so abandon() can set stop during a hung call; an exception goes into
            // the future.
            task();
        }
    });
}

UnoCallThread::~UnoCallThread()
{
    if (isBusy()) {
        abandon();
        return;
    }
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->stop = true;
    }
    m_channel->wake.notify_one();
    // After abandon() the thread is detached, and joining it would throw.
    if (m_thread.joinable())
        m_thread.join();
}

std::shared_future<void> UnoCallThread::start(std::function<void()> job)
{
    if (m_abandoned)
        throw SpreadsheetError(
            QStringLiteral("The office call thread was given up after a call that did not end."));
    if (isBusy())
        throw SpreadsheetError(QStringLiteral("The office call thread is still in a call."));
    std::packaged_task<void()> task(std::move(job));
    m_last = task.get_future().share();
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->task = std::move(task);
    }
    m_channel->wake.notify_one();
    return m_last;
}

bool UnoCallThread::isBusy() const
{
    // Before the first job there is no future to poll; the zero wait never blocks.
    return m_last.valid() && m_last.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void UnoCallThread::abandon()
{
    if (m_abandoned)
        return;
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->stop = true;
    }
    m_channel->wake.notify_one();
    m_thread.detach();
    m_abandoned = true;
}
