/*
 * Drives the lap times window with display notices and menu clicks, then reads the resulting
 * cells. The constructor fills the global live model with two cars of three laps, selects the
 * display view, and only then adopts and shows the window. Tests change the live model, send a
 * notice and look a cell up by car number and lap.
 */
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/TF3.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// The lap times window over a live model of two cars, shown floating.
class LapTimesWindowTest : public ::testing::Test
{
protected:
    LapTimesWindowTest()
    {
        // The model is global, so it is cleared before and after each test to keep cars from
        // leaking into the next one.
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        ResultsOrder.setLength(1); // slot 0 holds no car
        ResultsOrder[0].Index = -1;
        for (const char *number : {"7", "12"}) {
            TCompetitorInfo car;
            car.Number = QString::fromLatin1(number);
            car.LapList.setLength(1);
            LiveCompetitors.append(car);
            TScoreboard slot;
            slot.Number = car.Number;
            // Index is the car's position in LiveCompetitors: 0 for car 7 and 1 for car 12.
            slot.Index = int(LiveCompetitors.size()) - 1;
            ResultsOrder.append(slot);
        }
        addLaps(3);
        SelectDisplayView();
        main.dockManager().adopt(window);
        window.show();
    }
    ~LapTimesWindowTest() override { ResetModelGlobals(); }

    static void addLaps(int count)
    {
        for (TCompetitorInfo &car : LiveCompetitors) {
            for (int i = 0; i < count; ++i) {
                TLapTimes lap;
                // Slot 0 of the list is a placeholder, so the list size is the next lap number. At
                // one tick per millisecond, lap 3 takes 90003 ticks and shows as 90.003.
                lap.Lap = int(car.LapList.size());
                lap.LapTime = 90000 + lap.Lap;
                lap.ElapsedTime = 90000LL * lap.Lap;
                lap.LapStatus = QStringLiteral("T");
                lap.TrackStatus = QStringLiteral("G");
                car.LapList.append(lap);
                car.Laps = lap.Lap;
            }
        }
    }

    // The cell of a car's lap, found by the car's number in the car row.
    QString lapCell(const QString &car, int lap)
    {
        const LapTimesLayout &layout = window.matrix().layout();
        GridModel &grid = window.grid();
        for (int column = 1; column < grid.columnCount(); ++column)
            if (grid.cell(column, layout.carRow()) == car)
                return grid.cell(column, layout.firstLapRow() + lap - 1);
        // This differs from an empty cell, so a missing car cannot pass for a lap not yet shown.
        return QStringLiteral("no column");
    }

    void notice(DisplayChanges changes) { Q_EMIT DisplayNotice::program().changed(changes); }

    // Members are destroyed in reverse order, so the window goes before the main window it refers
    // to, and the dialogs outlast both.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    TF3 window{main};
};

TEST_F(LapTimesWindowTest, CompletedLapsRefreshUnlessManualUpdateButCheckMarksAlways)
{
    EXPECT_EQ(lapCell(QStringLiteral("12"), 3), QStringLiteral("90.003"));
    addLaps(1);
    notice(DisplayChange::ChartWindows);
    EXPECT_EQ(lapCell(QStringLiteral("12"), 4), QStringLiteral("90.004"));

    window.item(QStringLiteral("mnuManualUpdate"))->trigger();
    addLaps(1);
    notice(DisplayChange::ChartWindows);
    // Lap 5 is in the model, but under manual update the chart notice leaves its cell empty.
    EXPECT_EQ(lapCell(QStringLiteral("12"), 5), QString());
    notice(DisplayChange::CheckMarks);
    EXPECT_EQ(lapCell(QStringLiteral("12"), 5), QStringLiteral("90.005"));
}

TEST_F(LapTimesWindowTest, EditedLapsAreShownAgainAndShowAllComesOnWhenNoCarIsTicked)
{
    // Index 2 is lap 2, and its new track status Y is expected as a letter after the time.
    LiveCompetitors[0].LapList[2].TrackStatus = QStringLiteral("Y");
    notice(DisplayChange::LapEdits);
    EXPECT_EQ(lapCell(QStringLiteral("7"), 2), QStringLiteral("90.002Y"));

    QAction *showAll = window.item(QStringLiteral("mnuShowAll"));
    showAll->trigger();
    EXPECT_TRUE(showAll->isChecked());
    EXPECT_EQ(lapCell(QStringLiteral("7"), 1), QStringLiteral("90.001"));
}

} // namespace
