#pragma once

#include <QString>
#include <QStringList>

// The folder of the program's day logs from [Log] Path: the path given, ending with "/"; the data folder's
// "Logfiles/" when none is given.
QString LogFolderFromSetting(const QString &path, const QString &dataFolder);

// The folder of bare session database names from [Database] Path: the path given, ending with "/"; the
// data folder's "Databases/" when none is given.
QString DatabaseFolderFromSetting(const QString &path, const QString &dataFolder);

// Whether the main window connects the timing feed by itself: yes, unless a command-line parameter (the
// program path included) is, whole and in any case, "-offline" or "-odran".
bool AutomaticConnectionAllowed(const QStringList &arguments);
