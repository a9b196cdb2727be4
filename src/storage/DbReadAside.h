#pragma once

#include "storage/DbConnection.h"

#include <QObject>
#include <functional>
#include <memory>

class QThread;

// A long read of the session's files made on a thread of its own, over a connection of its own, while the
// program goes on: a window opened late in a 24-hour race has its log's hundreds of thousands of rows to
// read, which on the display's thread held everything up. What the read makes is the caller's: the read
// function keeps it in what it captured, and the caller takes it over after finished().
//
//   auto rows = std::make_shared<Rows>();
//   aside.start(files, [rows](DbConnection &db, QString *error) { return rows->read(db, error); });
//   // on finished(): if (aside.take(&error)) use(std::move(*rows));
class DbReadAside : public QObject
{
    Q_OBJECT

public:
    using Read = std::function<bool(DbConnection &connection, QString *error)>;

    explicit DbReadAside(QObject *parent = nullptr);
    ~DbReadAside() override;

    // Whether the files' tables can be read beside the session's own connection: the session's tables in
    // the shared in-memory database are locked while the session writes, those in its file are not.
    static bool readsBeside(const DbFiles &files);

    // Runs `read` on the reading thread over a connection to `files` opened there; a read under way is
    // dropped. `read` touches only what it captured and the connection.
    void start(const DbFiles &files, Read read);
    // Drops a read under way (its thread is waited for).
    void cancel();
    bool isRunning() const { return m_thread != nullptr; }

    // After finished(): whether the read succeeded, else false with the reason; the read is over either way.
    bool take(QString *error);

Q_SIGNALS:
    void finished();

private:
    struct Outcome
    {
        bool ok = false;
        QString error;
    };

    QThread *m_thread = nullptr;
    std::shared_ptr<Outcome> m_outcome;
};
