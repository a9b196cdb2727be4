#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The archive Package and Send builds for support: crash reports, settings, layouts and debug files, and
// the raw feed logs the user picks. It carries no secrets: RemoteSupport.ini is left out and every INI file
// goes in as a copy with its passwords, secrets, keys and tickets blanked.

// "<data folder><team>_<yyyy-MM-dd_HHmmss>_<program name>_debugfiles.zip"
QString DiagnosticArchiveName(const QString &dataFolder, const QString &teamName, const QString &programFile,
                              const QDateTime &now);

// Which of the log folder's "*.log" files go in: all, those written in the last `days` days, or none (0).
enum class LogChoice { All, LastWeek, Today, None };
QStringList DiagnosticLogs(const QString &logFolder, LogChoice choice, const QDateTime &now);

// Writes the archive: "*.el" and "*.elf" of `crashFolder`, "*.ini", "*.tee" and "*.dbg" of `dataFolder` and
// its subfolders (by their relative names), then `logs` by file name. False with the reason on failure.
bool BuildDiagnosticArchive(const QString &archive, const QString &crashFolder, const QString &dataFolder,
                            const QStringList &logs, QString *error);
