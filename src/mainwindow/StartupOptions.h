#pragma once

#include <QString>
#include <QStringList>

// The folder of the program's day logs from [Log] Path: the path given, ending with "/"; the data folder's
// "Logfiles/" when none is given.
QString LogFolderFromSetting(const QString &path, const QString &dataFolder);

// The folder of bare session database names from [Database] Path: the path given, ending with "/"; the
// data folder's "Databases/" when none is given.
QString DatabaseFolderFromSetting(const QString &path, const QString &dataFolder);

// Whether a command-line parameter after the program path contains `text`, in any case ("installing" is
// found in "-INSTALLING").
bool CommandLineHas(const QStringList &arguments, const QString &text);

// Whether the main window connects the timing feed by itself: yes, unless a command-line parameter (the
// program path included) is, whole and in any case, "-offline" or "-odran".
bool AutomaticConnectionAllowed(const QStringList &arguments);

// The first of `folder` and `fallback` that exists or can be made, else the data folder, which always exists.
QString UsableFolder(const QString &folder, const QString &fallback, const QString &dataFolder);

// Keeps the previous run's session database: the program's own database `fileName` in `databaseFolder`,
// with its write-ahead log, becomes "lastdatabase.abs" there, in place of the older one. Nothing moves while
// a running instance holds either file (its lock file), since the move would pull a live database away from
// it. True when the file was moved.
bool KeepPreviousDatabase(const QString &databaseFolder, const QString &fileName);

// Whether an activation of the main window connects the feed again: the connect item is checked, the feed is
// closed, the bridge does not carry the timing and no parameter contains "ODRAN" (the bridge is meant to).
bool ActivationConnectsFeed(bool connectChecked, bool feedClosed, bool bridgeConnected,
                            const QStringList &arguments);
