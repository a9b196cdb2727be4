/*
 * Unpacks an archive in two stages: ZipArchive writes everything to a temporary folder inside the
 * target, then each staged file is moved to its place, after a file already there has been renamed
 * with a time stamp. The result lists the files put in place, and ok turns true only after the
 * last move.
 */
#include "common/ExtractWithBackups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString backupName(const QString &file, const QDateTime &now)
{
    const QFileInfo info(file);
    const QString stamp = now.toString(QStringLiteral("_yyyyMMdd_HHmmss"));
    // Only the last suffix counts as the extension: on 1 May 2024 at 14:22:33 data.tar.gz becomes
    // data.tar_20240501_142233.gz, while a name without a suffix gets the stamp at its end.
    const QString name = info.suffix().isEmpty()
                             ? QString(info.fileName() + stamp)
                             : info.completeBaseName() + stamp + QLatin1Char('.') + info.suffix();
    return info.dir().filePath(name);
}

} // namespace

ZipArchive::Extraction ExtractZipWithBackups(const QString &archive, const QString &folder,
                                             const QDateTime &now)
{
    ZipArchive::Extraction result;
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("Could not create the folder %1.").arg(folder);
        return result;
    }
    // Unpack beside the target first, so the checks refuse a bad archive before any file is moved aside.
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".unpack-XXXXXX")));
    if (!staging.isValid()) {
        result.error = staging.errorString();
        return result;
    }
    const ZipArchive::Extraction staged = ZipArchive::extract(archive, staging.path());
    if (!staged.ok)
        return staged;

    const QDir stagingDir(staging.path());
    const QDir target(folder);
    for (const QString &stagedFile : staged.files) {
        const QString relative = stagingDir.relativeFilePath(stagedFile);
        const QString destination = target.filePath(relative);
        if (!QDir().mkpath(QFileInfo(destination).absolutePath())) {
            result.error = QStringLiteral("Could not create the folder for %1.").arg(destination);
            return result;
        }
        // QFile::rename does not overwrite, so the old file must leave its name before the new one
        // can take it. A backup name already taken within the same second stops the run here;
        // files placed earlier stay and are listed in result.files.
        if (QFile::exists(destination) && !QFile::rename(destination, backupName(destination, now))) {
            result.error = QStringLiteral("Could not move %1 aside.").arg(destination);
            return result;
        }
        if (!QFile::rename(stagedFile, destination)) {
            result.error = QStringLiteral("Could not put %1 in place.").arg(destination);
            return result;
        }
        result.files.append(destination);
    }
    result.ok = true;
    return result;
}
