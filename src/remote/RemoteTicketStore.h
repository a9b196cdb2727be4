#pragma once

#include "RemoteSupportFile.h"

#include <QMutex>
#include <functional>

// A client's ticket: the one its last session gave, for the server it came from. It stays in memory across
// starts of the client and, once a file is named, in the remote-support settings file across runs of the
// program, so that a client started again is no stranger to a server whose budget strangers have spent. A
// ticket is kept a day from its issue, as long as the server holds it, and no longer. Used by one client
// thread at a time; guarded, as the threads of successive starts differ. Nothing here logs the ticket.
class RemoteTicketStore
{
public:
    // `log` is told of a file that could not be written.
    explicit RemoteTicketStore(std::function<void(const QString &)> log);

    // At the client's start: names the file, or none. A ticket the file keeps is held when none is, and one
    // past its day leaves the file.
    void open(const QString &fileName);
    // The ticket held for `server`, none once past its day, which drops it.
    RemoteTicket held(const QString &server);
    // Holds `ticket` for `server` in place of the one held, stamped now when it is another, in the file too;
    // none drops the one held.
    void hold(const QString &server, const RemoteTicket &ticket);

private:
    // Under the mutex: the file keeps what is held.
    void save();

    std::function<void(const QString &)> m_log;
    QMutex m_mutex;
    QString m_fileName;
    RemoteSupportFile::KeptTicket m_held;
};
