#include "mainwindow/StartupOptions.h"

namespace {

QString FolderOrDefault(const QString &path, const QString &defaultFolder)
{
    if (path.isEmpty())
        return defaultFolder;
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

bool AutomaticConnectionAllowed(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QString upper = argument.toUpper();
        if (upper == QStringLiteral("-OFFLINE") || upper == QStringLiteral("-ODRAN"))
            return false;
    }
    return true;
}
