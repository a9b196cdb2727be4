/*
 * Collects files for fault finding into one zip: crash files, settings and other data files, and
 * chosen logs. DiagnosticArchiveName and DiagnosticLogs prepare the arguments that
 * BuildDiagnosticArchive can take. Settings files go through SettingsWithoutSecrets on their way
 * in, while the other files are added as they are.
 */
#include "common/DiagnosticPackage.h"

#include "common/ProgramFiles.h"
#include "common/SettingsSecrets.h"
#include "common/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QString DiagnosticArchiveName(const QString &dataFolder, const QString &teamName, const QString &programFile,
                              const QDateTime &now)
{
    // Only the last extension of the program file is dropped. The time goes down to seconds, so
    // archives made one after another get different names.
    return QDir(dataFolder)
        .filePath(teamName + QLatin1Char('_') + now.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) +
                  QLatin1Char('_') + QFileInfo(programFile).completeBaseName() +
                  QStringLiteral("_debugfiles.zip"));
}

QStringList DiagnosticLogs(const QString &logFolder, LogChoice choice, const QDateTime &now)
{
    QStringList logs;
    if (choice == LogChoice::None)
        return logs;
    // Lists this folder alone, without subfolders, so no two of these logs share a file name; the
    // archive stores them by file name only.
    const QFileInfoList files =
        QDir(logFolder).entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        const QDateTime written = GetFileDateTime(file.filePath());
        // Ages are measured back from now, not by calendar day: a log written at 10:00 on the 5th
        // counts as Today until just before 10:00 on the 6th.
        const bool recent = choice == LogChoice::All ||
                            (choice == LogChoice::LastWeek && written.addDays(7) > now) ||
                            (choice == LogChoice::Today && written.addDays(1) > now);
        if (recent)
            logs << file.filePath();
    }
    return logs;
}

bool BuildDiagnosticArchive(const QString &archive, const QString &crashFolder, const QString &dataFolder,
                            const QStringList &logs, QString *error)
{
    ZipArchive zip(archive);
    // An empty path must be skipped, because QDir takes it as the current directory.
    if (!crashFolder.isEmpty()) {
        const QDir crashes(crashFolder);
        for (const QString &name :
             crashes.entryList({QStringLiteral("*.el"), QStringLiteral("*.elf")}, QDir::Files))
            zip.addFile(crashes.filePath(name), name);
    }
    const QDir data(dataFolder);
    QDirIterator it(dataFolder, {QStringLiteral("*.ini"), QStringLiteral("*.tee"), QStringLiteral("*.dbg")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The path relative to the data folder keeps files of the same name in different
        // subfolders apart.
        const QString entry = data.relativeFilePath(path);
        // Left out altogether, in whichever subfolder it lies and however its name is capitalised.
        if (QFileInfo(path).fileName().compare(QLatin1String("RemoteSupport.ini"), Qt::CaseInsensitive) == 0)
            continue;
        if (path.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)) {
            QFile file(path);
            // A settings file that cannot be opened is passed over, and the rest of the archive is
            // still built.
            if (file.open(QIODevice::ReadOnly))
                zip.addData(SettingsWithoutSecrets(file.readAll()), entry);
        } else {
            zip.addFile(path, entry);
        }
    }
    for (const QString &log : logs)
        zip.addFile(log, QFileInfo(log).fileName());
    // The outcome is decided here, as the results of the single additions are not looked at. error
    // must point to a string, since it is written without a null check.
    if (!zip.close()) {
        *error = zip.errorString();
        return false;
    }
    return true;
}
