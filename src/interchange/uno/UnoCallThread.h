#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Runs calls one at a time on a thread of its own, so that the caller can stop waiting for one that hangs.
class UnoCallThread
{
public:
    UnoCallThread();
    // Joins the thread when it is idle; a thread still in a call is left to end it on its own.
    ~UnoCallThread();

    UnoCallThread(const UnoCallThread &) = delete;
    UnoCallThread &operator=(const UnoCallThread &) = delete;

    // Runs the job on the thread and waits at most the deadline. An exception of the job is thrown here.
    // False when the job did not end in time: the thread is then left to it and takes no further job.
    bool run(std::function<void()> job, std::chrono::milliseconds deadline);
    bool isAbandoned() const { return m_abandoned; }

private:
    struct Channel;
    std::shared_ptr<Channel> m_channel;
    std::thread m_thread;
    bool m_abandoned = false;
};
