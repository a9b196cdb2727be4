/*
 * Clears files out of one folder in separate steps: CleanupFolderProblem vets the folder,
 * FilesToClean lists what may go, and DeleteFiles removes that list. FilesToClean does not vet the
 * folder itself, so the check has to come first.
 */
#include "setup/editor/FolderCleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CleanupFolderProblem(const QString &folder)
{
    // Qt takes an empty path as the current directory, so it must be refused here.
    if (folder.trimmed().isEmpty())
        return QStringLiteral("No folder given to clean.");
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist.");
    return {};
}

QStringList FilesToClean(const QString &folder, const QStringList &masks, const QStringList &spared)
{
    // Both sides are compared as absolute paths, so a spared file may be given by a relative one.
    QStringList sparedPaths;
    for (const QString &file : spared)
        if (!file.isEmpty())
            sparedPaths.append(QFileInfo(file).absoluteFilePath());
    const QDir dir(folder);
    QStringList files;
    for (const QFileInfo &entry :
         dir.entryInfoList(masks, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name)) {
        if (!sparedPaths.contains(entry.absoluteFilePath()))
            files.append(entry.absoluteFilePath());
    }
    return files;
}

int DeleteFiles(const QStringList &files, const std::function<void(const QString &caption)> &progress)
{
    int deleted = 0;
    for (const QString &file : files) {
        const bool removed = QFile::remove(file);
        deleted += removed ? 1 : 0;
        if (progress)
            progress((removed ? QStringLiteral("Deleted: ") : QStringLiteral("Not Deleted: ")) +
                     QDir::toNativeSeparators(file));
    }
    return deleted;
}

QStringList DatabaseFilesOf(const QString &databaseFile)
{
    // Without this an empty name would give a bare "-journal" and the like.
    if (databaseFile.isEmpty())
        return {};
    return {databaseFile, databaseFile + QStringLiteral("-journal"), databaseFile + QStringLiteral("-wal"),
            databaseFile + QStringLiteral("-shm")};
}
