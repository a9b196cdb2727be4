/*
 * Starts a complete main window for a map test and clears the map globals afterwards. SetUp writes
 * the map files and the settings that name them before it shows the window, because that show is
 * what reads both. Tests then reach the primary map and the extra maps through the window's own
 * lists and menu, and call decodeTrack when they also need the track messages of the recorded
 * race.
 */
#pragma once

#include "feed/TTimeGear.h"
#include "feedsim/MapFiles.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/MapPoints.h"
#include "support/PdfPages.h"
#include "support/RecordedFeed.h"

#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A main window started on the simulator's oval: its settings name the oval's map files, which the first
// show loads into the primary map.
class MapWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(
            feedsim::writeMapFiles(feedsim::ovalTrack(), m_maps.path(), QStringLiteral("oval"), &error))
            << error.toStdString();
        IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
        settings.writeString(QStringLiteral("TrackMap"), QStringLiteral("Path"), m_maps.path());
        settings.writeString(QStringLiteral("TrackMap"), QStringLiteral("filename"),
                             QStringLiteral("oval.csv"));
        ASSERT_TRUE(settings.flush());
        m_main.show();
    }

    void TearDown() override
    {
        // These point lists are globals that outlive the window, so the next test would otherwise
        // start with this oval.
        TrackMapPoints.clear();
        PitMapPoints.clear();
        CircleTrackPoints.clear();
        CirclePitPoints.clear();
    }

    // The track of the simulator's race: its track and timeline messages.
    static void decodeTrack()
    {
        TTimeGear gear;
        gear.OptionBoxes.buildDefaults();
        QByteArray buffer;
        for (const QByteArray &line : RecordedFeedLines(SimulatorLog(QStringLiteral("race.log"))))
            if (line.startsWith("$T")) {
                buffer += line + "\r\n";
                gear.ProcessMessage(buffer);
            }
    }

    TfrmCarTracker *primary()
    {
        return qobject_cast<TfrmCarTracker *>(m_main.programWindow(TfrmCarTracker::PrimaryKey));
    }
    TfrmCarTracker *addMap()
    {
        m_main.menuItem(QStringLiteral("mnuAddMap"))->trigger();
        // The last visible window in the list wins, which is the new map when Add Map appended
        // one. With none visible, m_last keeps its earlier value.
        for (const QPointer<QWidget> &window :
             m_main.windowList(WindowRegistration::ListKind::ExtraTrackMaps))
            if (window && (window->isActiveWindow() || window->isVisible()))
                m_last = qobject_cast<TfrmCarTracker *>(window.data());
        return m_last;
    }
    QList<QPointer<QWidget>> &extras()
    {
        return m_main.windowList(WindowRegistration::ListKind::ExtraTrackMaps);
    }

    // Members are built from here down and destroyed in reverse, so the settings folder, the
    // scripted dialogs and the print service are in place for the whole life of m_main.
    MainSettingsFolder m_folder;
    ScriptedDialogs m_dialogs;
    DialogsScope m_scope{m_dialogs};
    PdfPrintServiceScope m_printing;
    QTemporaryDir m_maps;
    TfrmMain m_main;
    TfrmCarTracker *m_last = nullptr;
};
