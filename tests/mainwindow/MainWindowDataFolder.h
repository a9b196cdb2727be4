#pragma once

#include "common/DataFolder.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"

#include <QTemporaryDir>

// A temporary data folder for a test that shows the main window: its settings file points the feed at a
// port nothing listens on, so the window's start connects nowhere. The data folder and settings file the
// program had come back, and the model is reset, when it goes.
class MainWindowDataFolder
{
public:
    MainWindowDataFolder()
    {
        DataFolder = m_dir.path() + u'/';
        SettingsFileBase = m_dir.filePath(QStringLiteral("Pellumo"));
        setting(QStringLiteral("Primary"), QStringLiteral("Addr"), QStringLiteral("127.0.0.1"));
        setting(QStringLiteral("Primary"), QStringLiteral("Port"), QStringLiteral("1"));
    }
    ~MainWindowDataFolder()
    {
        DataFolder = m_dataFolder;
        SettingsFileBase = m_settingsBase;
        ResetModelGlobals();
    }

    MainWindowDataFolder(const MainWindowDataFolder &) = delete;
    MainWindowDataFolder &operator=(const MainWindowDataFolder &) = delete;

    // Saves one more setting for the window to read at its start.
    void setting(const QString &section, const QString &key, const QString &value) const
    {
        IniFile(SettingsFileBase + u".ini").writeString(section, key, value);
    }

private:
    const QString m_dataFolder = DataFolder;
    const QString m_settingsBase = SettingsFileBase;
    QTemporaryDir m_dir;
};
