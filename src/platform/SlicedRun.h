#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// A long job cut into short steps, so that the window that runs it keeps answering between them.
class SlicedJob
{
public:
    virtual ~SlicedJob();
    // Does one bounded piece of the work; false once nothing is left.
    virtual bool step() = 0;
    // Runs once when the job ends: after its last step, after an abort, or after a step failed.
    virtual void finish(bool aborted);
};

// Runs a job's steps in slices of at most about sliceMs per turn of the event loop (always at least one
// step), each slice queued behind the events already waiting, never inside a nested event loop. While it
// runs it holds the busy mark, so no feed or display pass starts beside it. A step that throws ends the
// job with a log line; the program goes on.
class SlicedRun : public QObject
{
    Q_OBJECT

public:
    explicit SlicedRun(QObject *parent = nullptr);
    ~SlicedRun() override;

    static constexpr int DefaultSliceMs = 50;
    void setSliceMs(int milliseconds) { m_sliceMs = milliseconds; }

    // Set on start and cleared when the job ends.
    std::function<void(bool busy)> setBusy;

    // Starts the job on the next turn of the event loop; false (the job dropped) while another runs.
    bool start(std::unique_ptr<SlicedJob> job, const QString &name);
    bool isRunning() const { return m_job != nullptr; }
    // Ends the job after the step that runs now, or at once between steps: its finish runs as aborted.
    void abort();

    // Every step now, then the finish: for callers that wait for the whole job.
    static void runToEnd(SlicedJob &job);

Q_SIGNALS:
    void finished(bool aborted);

private:
    void queueSlice();
    void runSlice(quint64 generation);
    void end(bool aborted);

    std::unique_ptr<SlicedJob> m_job;
    QString m_name;
    int m_sliceMs = DefaultSliceMs;
    bool m_inStep = false;
    bool m_abortRequested = false;
    // A slice queued for a job that has ended since finds another generation and does nothing.
    quint64 m_generation = 0;
};
