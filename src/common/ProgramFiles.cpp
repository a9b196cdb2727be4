/*
 * Answers questions about files and folders through Qt. Nothing here reports an error: a caller
 * gets an empty text or the current time instead.
 */
#include "common/ProgramFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

QString GetFileVersionText(const QString &fileName)
{
    // Compared as files, not as strings, so a relative path to the running program is recognised
    // too.
    if (QFileInfo(fileName) != QFileInfo(QCoreApplication::applicationFilePath()))
        return QString();
    const QString version = QCoreApplication::applicationVersion();
    QStringList parts = (version.isEmpty() ? QStringLiteral(TT_PROGRAM_VERSION) : version)
                            .split(QLatin1Char('.'), Qt::SkipEmptyParts);
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

QDateTime GetFileDateTime(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return QDateTime::currentDateTime();
    const QDateTime modified = info.lastModified().toLocalTime();
    const QTime time = modified.time();
    // Clearing the lowest bit makes the seconds even, and the milliseconds are dropped:
    // 12:30:07.450 becomes 12:30:06.
    return QDateTime(modified.date(), QTime(time.hour(), time.minute(), time.second() & ~1));
}

QString GetKnownFolderPath(KnownFolder folder)
{
    switch (folder) {
    case KnownFolder::Downloads:
        return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    case KnownFolder::InternetCache:
        return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    }
    return QString();
}
