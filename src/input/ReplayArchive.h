#pragma once

#include <QString>

// A zipped replay: every entry is extracted beside the archive, and the file to play is the first ".log"
// entry, else the first ".txt" entry.
struct ReplayArchive
{
    QString replayFile; // empty when the archive held neither (or could not be extracted)
    QString error;      // why nothing was extracted

    static ReplayArchive extract(const QString &zipFile);
};
