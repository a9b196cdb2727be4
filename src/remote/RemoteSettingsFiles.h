#pragma once

#include "RemoteJson.h"

#include <QDateTime>
#include <QJsonArray>
#include <QStringList>

// Settings files as remote support carries them: a list of {"n": file name, "d": Base64 of the bytes}. A
// received file never replaces the receiver's own settings: it goes beside them under a name made of the
// sender's tag and the time of receipt, or into a folder the supporter chose, after a backup.

namespace RemoteSettings {

// A file larger than this is left out of a list.
inline constexpr qint64 MaxFileBytes = 8388608;

// The sender's name with every character but letters, digits, "-" and "_" made "_"; "remote" when empty.
QString Tag(const QString &name);

// The list for `files`, in their order: each that exists and has at most MaxFileBytes, its secrets blanked
// so that no key or password leaves the computer. Throws RemoteError when one cannot be read, and "settings
// too large" as soon as the list as JSON would take more than `budget` bytes, before the next file is read.
QJsonArray Collect(const QStringList &files, qint64 budget);

// The last part of a received name, either slash taken as a folder separator; empty when that part is
// empty, ".", ".." or holds ":" (the entry is then skipped).
QString SafeName(const QString &name);

// Writes a received list: into `dest` (made when missing; a file it replaces is first kept as name + ".bak"),
// or, when `dest` is empty, beside the entry of `own` whose file name matches, named
// tag_yyyy-MM-dd_hhmmss (+ "_" + that entry's base name after the first) + its extension. Entries that are
// no objects, unsafe or match no own file are skipped. Written files are readable by their owner only and
// have their secrets blanked as on the way out: a sender cannot plant a key or password, the receiver keeps
// its own.
// Gives the count written and their paths in `names`; throws RemoteError on a failed write or bad data,
// keeping what was written before.
int Write(const QJsonArray &files, const QString &dest, const QString &source, const QStringList &own,
          const QDateTime &receivedAt, QStringList &names);

} // namespace RemoteSettings
