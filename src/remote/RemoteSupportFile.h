#pragma once

#include "RemoteSrp.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class IniFile;

// "RemoteSupport.ini", this computer's own remote-support settings: [RemoteSupport] holds the port, the
// shared secret, the server's host, the name a client gives and, on a client, the ticket of its last session.
// They grant access to this computer, so only the file's owner may read it; the archives leave it out, and
// the secret and the ticket are blanked in any copy that leaves the computer.
namespace RemoteSupportFile {

inline const QString Section = QStringLiteral("RemoteSupport");

// Changes the file and replaces it whole, so a kill leaves the old file or the new one, one change at a time
// in the program. The file is made readable by its owner alone before anything goes in. Throws RemoteError
// "cannot write <file>: <reason>".
void Update(const QString &fileName, const std::function<void(IniFile &)> &change);

// A client's ticket as the file keeps it, with the server ("host:port") it came from and when it came.
struct KeptTicket
{
    QString server;
    RemoteTicket ticket;
    QDateTime issued;
};

// The ticket the file keeps; none when it keeps none or its values do not make one. Its age is not asked.
std::optional<KeptTicket> ReadTicket(const QString &fileName);
// Keeps `kept` in the file in place of the one there; none takes the ticket out. Throws as Update does.
void WriteTicket(const QString &fileName, const std::optional<KeptTicket> &kept);

} // namespace RemoteSupportFile
