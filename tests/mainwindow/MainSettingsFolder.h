#pragma once

#include "common/DataFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "session/ModelGlobals.h"

#include <QTemporaryDir>

// A temporary data folder whose main settings file is "main.ini", for tests of the main window's commands
// and settings: the model and the display settings start afresh, and are reset again, with the data folder
// and settings file cleared, when it goes.
class MainSettingsFolder
{
public:
    MainSettingsFolder()
    {
        ResetModelGlobals();
        ResetDisplaySettings();
        DataFolder = m_dir.path() + u'/';
        SettingsFileBase = DataFolder + QStringLiteral("main");
    }
    ~MainSettingsFolder()
    {
        ResetModelGlobals();
        ResetDisplaySettings();
        DataFolder.clear();
        SettingsFileBase.clear();
    }

    MainSettingsFolder(const MainSettingsFolder &) = delete;
    MainSettingsFolder &operator=(const MainSettingsFolder &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
