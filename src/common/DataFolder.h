#pragma once

#include "common/ProgramEnvironment.h"

#include <QString>

// The folder of every data file (logs, databases, layouts, per-topic settings), ending with "/", and the
// base of the main settings file name (the settings file is this path with the extension ".ini"). Set once
// at start-up, before any settings are opened.
extern QString DataFolder;
extern QString SettingsFileBase;

// Settles DataFolder and SettingsFileBase: the program's folder, or the user's application-data folder of
// the program when the program runs from a folder ending in "Desktop" (the user is told) or its folder
// cannot be written to. Creates the application-data folder when the write test sent it there.
void SettleDataFolder(const ProgramEnvironment &environment);

// Start-up's first step: settles the data folder, then records the running version in the version
// registry, offering to put it in place of an older installed copy on its first run. False when start-up
// must not go on: the updated copy has been launched and this program should end, or the update failed.
bool InitDataFolderAndVersionRegistry(
    const ProgramEnvironment &environment = ProgramEnvironment::fromApplication());

// True when `fileName` (a name in the data folder, no folder) is one the program keeps there itself: the
// settings file and everything named after it (layout templates, logging configuration), Drivers.txt, the
// general entry lists and the per-topic files. A file named from outside text (a class name from the feed)
// must never take such a name, or it would replace the program's own file.
bool IsProgramDataFile(const QString &fileName);
