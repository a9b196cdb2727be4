#pragma once

#include <functional>
#include <future>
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

    // Starts the job on the thread without waiting for it; its end, and its exception, come through the
    // future. Throws while the job before it runs, and once the thread was given up.
    std::shared_future<void> start(std::function<void()> job);
    // Whether the last job started has not ended yet.
    bool isBusy() const;
    // Takes no further job: the thread ends once the job it runs has, without anyone waiting for it.
    void abandon();
    bool isAbandoned() const { return m_abandoned; }

private:
    struct Channel;
    std::shared_ptr<Channel> m_channel;
    std::thread m_thread;
    std::shared_future<void> m_last;
    bool m_abandoned = false;
};
