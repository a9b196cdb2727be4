#pragma once

#include <QDateTime>
#include <QString>

// The running program's version as four numbers joined by full stops (major.minor.release.build). Program
// files carry no version information on this platform, so any other file gives the empty text.
QString GetFileVersionText(const QString &fileName);

// The file's last write in local time, cut to the two-second steps of DOS file times; now when the path
// does not exist or names a folder.
QDateTime GetFileDateTime(const QString &fileName);

enum class KnownFolder { Downloads, InternetCache };
// The user's folder of that kind; the empty text when there is none.
QString GetKnownFolderPath(KnownFolder folder);
