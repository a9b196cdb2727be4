#pragma once

#include "input/InputWorker.h"

#include <QThread>

// The input thread: runs an InputWorker in a thread of its own. Made suspended; the connect command starts
// it, the replay pauses and resumes it, and the connect command's unchecking and the shutdown stop it.
class InputThread
{
public:
    InputThread(const InputSettings &settings, RawLog &rawLog, InputBuffer &buffer, int cycleMs = 1000);
    ~InputThread();
    InputThread(const InputThread &) = delete;
    InputThread &operator=(const InputThread &) = delete;

    InputWorker &worker() { return *m_worker; }
    FeedConnectionState connectionState() const { return m_worker->connectionState(); }

    // Starts the thread the first time, afterwards ends a pause.
    void resume();
    void suspend();
    bool isSuspended() const { return m_suspended; }
    // Closes the feed connection and waits until it is closed.
    void closeConnection();
    // Stops the worker in its own thread (its socket goes with it) and waits for the thread to end.
    void stop();

private:
    QThread m_thread;
    InputWorker *m_worker;
    bool m_started = false;
    bool m_suspended = true;
};
