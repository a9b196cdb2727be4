/*
 * Points the path globals into a temporary folder and resets the model before the windows are
 * created, so that they start from a known state. TearDown destroys the windows before it resets
 * those globals.
 */
#pragma once

// The bridge window made with a main window in a temporary data folder, the dialogs answered by script.

#include "bridge/window/TfrmOdranModule.h"
#include "common/DataFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class BridgeMainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        ResetDisplaySettings();
        // dir.path() ends without a slash, and the settings file base below is made by plain
        // joining.
        DataFolder = dir.path() + u'/';
        SettingsFileBase = DataFolder + QStringLiteral("main");
        DatabasePath = dir.filePath(QStringLiteral("Databases/"));
        LogPath = dir.filePath(QStringLiteral("Logfiles/"));
        QDir().mkpath(DatabasePath);
        QDir().mkpath(LogPath);
        main = std::make_unique<TfrmMain>();
        window = std::make_unique<TfrmOdranModule>(main.get(), SettingsFileBase);
    }
    void TearDown() override
    {
        // The bridge window was given a pointer to the main window, so it goes first.
        window.reset();
        main.reset();
        ResetModelGlobals();
        ResetDisplaySettings();
        DataFolder.clear();
        SettingsFileBase.clear();
    }

    QTemporaryDir dir;
    ScriptedDialogs scripted;
    // Declared after the script it refers to, so it is destroyed before it.
    DialogsScope dialogs{scripted};
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmOdranModule> window;
};
