#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// "Clean" of the log and database folders: old replay logs or session files deleted, whatever their age.

// The folder a clean-up may act on: a non-empty path to an existing folder. The text to show otherwise.
QString CleanupFolderProblem(const QString &folder);

// The regular files directly in the folder whose names match one of the masks ("*.log"), in name order;
// subfolders, links and the files in `spared` (the open session database with its journals, the running
// raw log, the program log) are left out.
QStringList FilesToClean(const QString &folder, const QStringList &masks, const QStringList &spared);

// Deletes the files one by one; `progress` hears "Deleted: " or "Not Deleted: " with the path after each,
// and a failed delete does not stop the others. The number deleted.
int DeleteFiles(const QStringList &files, const std::function<void(const QString &caption)> &progress);

// A database file as it lies on disk with the journal files SQLite keeps beside it.
QStringList DatabaseFilesOf(const QString &databaseFile);
