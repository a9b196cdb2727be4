#pragma once

#include "storage/DbConnection.h"
#include "windows/laps/SectionTimeSource.h"

#include <QObject>
#include <memory>

class QThread;

// The section log read whole on a thread of its own, over a connection of its own to the session's files:
// a split analysis opened late in a 24-hour race has a million rows to read, and the program goes on
// meanwhile. The rows logged after the read are taken on the display pass, as every later refresh does.
class SectionLogFirstRead : public QObject
{
    Q_OBJECT

public:
    explicit SectionLogFirstRead(QObject *parent = nullptr);
    ~SectionLogFirstRead() override;

    // Whether the files' tables can be read beside the session's own connection: the in-memory tables
    // are locked while the session writes, the files are not.
    static bool readsBeside(const DbFiles &files);

    // Reads the files' section log, and with `listing` their lap rows too; a read under way is dropped.
    void start(const DbFiles &files, bool listing);
    // Drops a read under way (its thread is waited for).
    void cancel();
    bool isRunning() const { return m_thread != nullptr; }
    const DbFiles &files() const { return m_files; }

    // After finished(): the source that read the log, moved into `read`, or false with the reason.
    bool take(SectionTimeSource &read, QString *error);

Q_SIGNALS:
    void finished();

private:
    struct Outcome
    {
        SectionTimeSource source;
        bool ok = false;
        QString error;
    };

    QThread *m_thread = nullptr;
    std::shared_ptr<Outcome> m_outcome;
    DbFiles m_files;
};
