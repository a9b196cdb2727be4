#pragma once

#include "storage/SessionDatabase.h"

// Settings of a session database kept in `folder`: its files in the folder's "Databases", the weather
// database named after the program; the session tables on disk unless `inMemory`.
inline SessionDatabaseSettings SessionSettingsIn(const QString &folder, bool inMemory = false)
{
    SessionDatabaseSettings settings;
    settings.dataFolder = folder;
    settings.databasePath = folder + QStringLiteral("/Databases");
    settings.programName = QStringLiteral("Pellumo");
    settings.inMemory = inMemory;
    return settings;
}
