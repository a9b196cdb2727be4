/*
 * Unpacks a zipped log into the archive's own folder and picks the one file to replay, or passes
 * on the extraction error.
 */
#include "input/ReplayArchive.h"

#include "common/ZipArchive.h"

#include <QDir>
#include <QFileInfo>

ReplayArchive ReplayArchive::extract(const QString &zipFile)
{
    ReplayArchive archive;
    const QDir folder = QFileInfo(zipFile).absoluteDir();
    const ZipArchive::Extraction extraction = ZipArchive::extract(zipFile, folder.path());
    if (!extraction.ok) {
        archive.error = extraction.error;
        return archive;
    }
    // The extension is the outer loop, so with a.txt listed before b.log the result is still
    // b.log.
    for (const char *extension : {".log", ".txt"}) {
        for (const QString &file : extraction.files) {
            if (file.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) {
                archive.replayFile = file;
                return archive;
            }
        }
    }
    return archive;
}
