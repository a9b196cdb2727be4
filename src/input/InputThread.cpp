/*
 * Steers a worker living in its own thread by posting calls to that thread's event loop. Starting,
 * pausing and resuming return at once, while closing and stopping block until the worker has
 * finished.
 */
#include "input/InputThread.h"

InputThread::InputThread(const InputSettings &settings, RawLog &rawLog, InputBuffer &buffer, int cycleMs)
    : m_worker(new InputWorker(settings, rawLog, buffer, cycleMs))
{
    m_thread.setObjectName(QStringLiteral("InputThread"));
    m_worker->moveToThread(&m_thread);
}

InputThread::~InputThread()
{
    stop();
    delete m_worker;
}

void InputThread::resume()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    if (!m_started) {
        m_started = true;
        m_thread.start();
        QMetaObject::invokeMethod(m_worker, &InputWorker::start, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(m_worker, &InputWorker::resume, Qt::QueuedConnection);
    }
}

void InputThread::suspend()
{
    if (m_suspended || !m_started)
        return;
    m_suspended = true;
    QMetaObject::invokeMethod(m_worker, &InputWorker::pause, Qt::QueuedConnection);
}

void InputThread::closeConnection()
{
    // A blocking call to a thread that is not running would never return.
    if (m_thread.isRunning())
        QMetaObject::invokeMethod(m_worker, &InputWorker::closeConnection, Qt::BlockingQueuedConnection);
}

void InputThread::stop()
{
    if (!m_thread.isRunning())
        return;
    // The worker must shut down before quit, while the event loop can still run the call; after
    // the wait, the destructor may delete it.
    QMetaObject::invokeMethod(m_worker, &InputWorker::shutdown, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_suspended = true;
}
