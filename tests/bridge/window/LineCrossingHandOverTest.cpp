#include "bridge/BridgeClient.h"
#include "bridge/window/TfrmOdranModule.h"
#include "common/DataFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The bridge window made with a main window, on a track of three lines.
class LineCrossingHandOver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        ResetDisplaySettings();
        DataFolder = dir.path() + u'/';
        SettingsFileBase = DataFolder + QStringLiteral("main");
        DatabasePath = dir.filePath(QStringLiteral("Databases/"));
        LogPath = dir.filePath(QStringLiteral("Logfiles/"));
        QDir().mkpath(DatabasePath);
        QDir().mkpath(LogPath);
        main = std::make_unique<TfrmMain>();
        window = std::make_unique<TfrmOdranModule>(main.get(), SettingsFileBase);
        // Three lines: the model's own crossing processing stays out of it.
        Track.TimeLines.setLength(3);
        for (const int line : {0, 1, 2})
            Track.TimeLines[line].Name = Track.TimeLines[line].TrackLine = QStringLiteral("L%1").arg(line);
    }
    void TearDown() override
    {
        window.reset();
        main.reset();
        ResetModelGlobals();
        ResetDisplaySettings();
        DataFolder.clear();
        SettingsFileBase.clear();
    }

    // A crossing of a line in the middle of lap 3 by a car new to the session: the bridge's own handler
    // raises the car's current lap, the main window's leaves it.
    qint32 currentLapAfterACrossing(const QString &number)
    {
        TCrossingInfo crossing;
        crossing.Number = number;
        crossing.TimeLine = QStringLiteral("L1");
        crossing.Lap = 3;
        crossing.ElapsedTime = 1000;
        crossing.TimeStamp = 46146.5;
        window->client().FOnLineCrossing(crossing);
        const qint32 index = FindCompetitor(number);
        return index >= 0 ? LiveCompetitors[index].CrossingLap : -1;
    }

    QTemporaryDir dir;
    ScriptedDialogs scripted;
    DialogsScope dialogs{scripted};
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmOdranModule> window;
};

} // namespace

TEST_F(LineCrossingHandOver, TheMainWindowsHandlerTakesTheCrossingsFromItsActivationOn)
{
    ASSERT_TRUE(window->client().FOnLineCrossing);
    EXPECT_EQ(currentLapAfterACrossing(QStringLiteral("12")), 3);
    main->FormActivate();
    EXPECT_EQ(currentLapAfterACrossing(QStringLiteral("14")), 0);
}
