/*
 * Drives the pit lane monitor through the main window, its menu items, prompts and grid, and
 * checks what reaches the window's model and the shared pit settings. SetUp opens the window
 * before it adds car 7, so a test that reads the grid triggers a refresh first. Prompts are
 * answered by ScriptedDialogs: the answer has to be queued before the call that asks for it.
 */
#include "PitLaneFixture.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TemplateSettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "windows/reports/pitlane/TfrmPitLaneMonitor.h"

#include <QAction>

namespace {

// The main window's pit lane monitor over a race with car 7 in the pit lane; its menu item stays hidden.
class PitLaneMonitorWindowTest : public PitLaneTest
{
protected:
    void SetUp() override
    {
        PitLaneTest::SetUp();
        main = std::make_unique<TfrmMain>();
        main->show();
        // Its hidden item cannot open it, the toggle called directly does.
        ShowPopUpWindow(*main, QStringLiteral("frmPitLaneMonitor"));
        window = qobject_cast<TfrmPitLaneMonitor *>(main->programWindow(QStringLiteral("frmPitLaneMonitor")));
        // A fatal failure here skips the test body but not TearDown, which then deletes a null
        // pointer, and that does nothing.
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        addCar(QStringLiteral("7"), 1, 100);
        inPitLane(QStringLiteral("7"));
    }
    void TearDown() override
    {
        delete window; // the program's windows live as long as the program, not a test's main window
        main.reset();
        // The globals are reset last, after the windows that work on them are gone.
        PitLaneTest::TearDown();
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    // Refers to dialogs and is therefore declared after it, so that it is destroyed first.
    DialogsScope scope{dialogs};
    std::unique_ptr<TfrmMain> main;
    TfrmPitLaneMonitor *window = nullptr;
};

TEST_F(PitLaneMonitorWindowTest, ItsMenuItemStaysHiddenAndItsSettingsTravelWithTheSharedTimes)
{
    QAction *menuItem = main->menuItem(QStringLiteral("mnuPitLaneMonitor"));
    ASSERT_TRUE(menuItem);
    EXPECT_FALSE(menuItem->isVisible());

    window->model().GapThreshold = 2500;
    PitBoxToPitOutTime = 4000;
    PassAroundColor = clBlue;
    window->item(QStringLiteral("mnuShowDriver"))->setChecked(true);
    IniFile settings(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    window->SaveSettings(settings, window->key());
    // The saved values are overwritten before loading; otherwise a load that did nothing would
    // pass the checks below.
    PitBoxToPitOutTime = 0;
    PassAroundColor = 0;
    window->model().GapThreshold = 0;
    window->item(QStringLiteral("mnuShowDriver"))->setChecked(false);
    window->LoadSettings(settings, window->key());
    EXPECT_EQ(window->model().GapThreshold, 2500);
    EXPECT_EQ(PitBoxToPitOutTime, 4000);
    EXPECT_EQ(PassAroundColor, clBlue);
    // Only the menu item was checked and saved; its loaded state has to reach the model's option
    // too.
    EXPECT_TRUE(window->model().options.showDriver);
}

TEST_F(PitLaneMonitorWindowTest, RefreshRateZeroStopsTheTicksUntilAFreezeRefresh)
{
    dialogs.queueInput(QStringLiteral("0"));
    window->mnuTimedRefreshesClick();
    EXPECT_FALSE(window->updateTimer().isActive());
    dialogs.queueInput(QStringLiteral("-3"));
    window->mnuTimedRefreshesClick();
    EXPECT_FALSE(window->updateTimer().isActive()) << "a negative answer changes nothing";

    crossings({"7"});
    // A refresh before any lap data drops the freeze reference to -1, so it is set by hand to the
    // first lap and line for the next refresh to find.
    window->model().FreezeLap = window->model().FreezeLine = 0;
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    EXPECT_EQ(window->updateTimer().interval(), 1000);
    EXPECT_TRUE(window->updateTimer().isActive());
}

TEST_F(PitLaneMonitorWindowTest, AMinimumTimeThatIsNoTimeSetsZeroAndCancelKeepsIt)
{
    MinimumRequiredPitTime = 30000;
    // An empty optional stands for a cancelled prompt and changes nothing, whereas an unreadable
    // text counts as an answer and sets 0.
    dialogs.queueInput(std::nullopt);
    window->mnuSetMinimumPitStopTimeClick();
    EXPECT_EQ(MinimumRequiredPitTime, 30000);
    dialogs.queueInput(QStringLiteral("later"));
    window->mnuSetMinimumPitStopTimeClick();
    EXPECT_EQ(MinimumRequiredPitTime, 0);
}

TEST_F(PitLaneMonitorWindowTest, ADoubleClickedCarNumberHidesTheCarOnYes)
{
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    // The cell holds P7 with its pit marker, while the hidden list must get the bare number 7.
    ASSERT_EQ(window->grid().cell(window->grid().findTitle(QStringLiteral("Nr")), 1), u"P7");
    // An answer other than Yes leaves the car in place.
    dialogs.queueButton(Dialogs::Button::Abort);
    window->hideCarAt(window->grid().findTitle(QStringLiteral("Nr")), 1);
    EXPECT_TRUE(window->model().HiddenCars.isEmpty());
    dialogs.queueButton(Dialogs::Button::Yes);
    window->hideCarAt(window->grid().findTitle(QStringLiteral("Nr")), 1);
    EXPECT_EQ(window->model().HiddenCars, QStringList{"7"});
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    // Car 7 was the only car in the lane, so row 1 is left without a number.
    EXPECT_EQ(window->grid().cell(1, 1), QString());
}

} // namespace
