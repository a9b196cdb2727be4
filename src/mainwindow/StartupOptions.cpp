/*
 * Settles from settings and command line which folders are used, whether the feed connects by
 * itself and what becomes of the previous session database. No state is kept between calls. Paths
 * are joined by plain concatenation, so the data folder and the database folder must come in with
 * their closing "/".
 */
#include "mainwindow/StartupOptions.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace {

QString FolderOrDefault(const QString &path, const QString &defaultFolder)
{
    if (path.isEmpty())
        return defaultFolder;
    // "D:/Logs" becomes "D:/Logs/", while "D:/Logs/" stays as it is.
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

QString LogFolderFromSetting(const QString &path, const QString &dataFolder)
{
    return FolderOrDefault(path, dataFolder + QStringLiteral("Logfiles/"));
}

QString DatabaseFolderFromSetting(const QString &path, const QString &dataFolder)
{
    return FolderOrDefault(path, dataFolder + QStringLiteral("Databases/"));
}

bool CommandLineHas(const QStringList &arguments, const QString &text)
{
    // Starts at 1 so that a program folder whose name contains the text does not count.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments[i].contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

bool ActivationConnectsFeed(bool connectChecked, bool feedClosed, bool bridgeConnected,
                            const QStringList &arguments)
{
    // A part of a parameter is enough here: "-ODRAN2" stops this reconnection, though
    // AutomaticConnectionAllowed, which compares whole parameters, lets it pass.
    return connectChecked && feedClosed && !bridgeConnected &&
           !CommandLineHas(arguments, QStringLiteral("ODRAN"));
}

bool AutomaticConnectionAllowed(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QString upper = argument.toUpper();
        if (upper == QStringLiteral("-OFFLINE") || upper == QStringLiteral("-ODRAN"))
            return false;
    }
    return true;
}

QString UsableFolder(const QString &folder, const QString &fallback, const QString &dataFolder)
{
    // mkpath also succeeds for a folder that already exists, so one call covers both cases.
    for (const QString &candidate : {folder, fallback})
        if (!candidate.isEmpty() && QDir().mkpath(candidate))
            return candidate;
    return dataFolder;
}

bool KeepPreviousDatabase(const QString &databaseFolder, const QString &fileName)
{
    const QString previous = databaseFolder + fileName;
    const QString last = databaseFolder + QStringLiteral("lastdatabase.abs");
    if (!QFile::exists(previous))
        return false;
    QLockFile previousLock(previous + QStringLiteral(".lock"));
    QLockFile lastLock(last + QStringLiteral(".lock"));
    // Only a live holder counts: the lock of a killed run is taken over.
    previousLock.setStaleLockTime(0);
    lastLock.setStaleLockTime(0);
    // Both locks are needed before anything is deleted; they are released when the function
    // returns.
    if (!previousLock.tryLock(0) || !lastLock.tryLock(0))
        return false;
    // QFile::rename does not overwrite, so the older file goes first, and its log must not be left
    // beside a different database.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(last + suffix);
    if (!QFile::rename(previous, last))
        return false;
    // A killed run's last transactions may still be in the write-ahead log; it moves with its file.
    QFile::rename(previous + QStringLiteral("-wal"), last + QStringLiteral("-wal"));
    // SQLite builds this index again from the log. The result rests on the database file alone, as
    // there may be no log to move.
    QFile::remove(previous + QStringLiteral("-shm"));
    return true;
}
