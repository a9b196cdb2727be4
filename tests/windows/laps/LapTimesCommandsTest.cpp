/*
 * Drives the lap times window through its menu items and mouse handler, with scripted dialogs
 * giving the answers a user would. The fixture fills the live session with two cars, selects the
 * display view and then shows the window, so the grid has laps to point at. A test queues its
 * answers first, triggers an action and then checks the dialogs asked, the competitors' laps, the
 * best-time order or the grid. The session lives in globals, which is why the fixture resets them
 * before and after each test.
 */
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/TF3.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using Button = Dialogs::Button;

// The lap times window over a live race of two cars at one tick per millisecond: car 12's fast lap is lap 5,
// laps 3 and 9 the next fastest and equal; car 7 runs between them.
class LapTimesCommandsTest : public ::testing::Test
{
protected:
    // The members, main window included, are already built when this body runs. The cars have to
    // be in the live session before the view is selected and the window shown.
    LapTimesCommandsTest()
    {
        QLocale::setDefault(QLocale::c());
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        LiveSessionInfo.RunType = QStringLiteral("R");
        ResultsOrder.setLength(1); // slot 0 holds no car
        ResultsOrder[0].Index = -1;
        addCar("7", {95000, 89000, 89500, 96000, 96000, 96000, 96000, 96000, 96000});
        addCar("12", {95000, 94000, 90000, 93000, 88000, 92000, 91000, 94000, 90000});
        SelectDisplayView();
        main.dockManager().adopt(window);
        window.show();
        // Drops whatever was recorded while the window came up, so that tests can count questions
        // from zero.
        dialogs.clear();
    }
    ~LapTimesCommandsTest() override
    {
        // Runs while the window and the main window still exist, since members are destroyed after
        // this body.
        ResetModelGlobals();
        QLocale::setDefault(QLocale::system());
    }

    static void addCar(const char *number, std::initializer_list<qint64> times)
    {
        TCompetitorInfo car;
        car.Number = car.CarNumber = QString::fromLatin1(number);
        // Entry 0 stands for the start, so lap N sits at index N of the list.
        car.LapList.setLength(1);
        for (qint64 time : times) {
            TLapTimes lap;
            lap.Lap = int(car.LapList.size());
            lap.LapTime = time;
            // Elapsed time builds on the previous entry; for lap 1 that is the start entry.
            lap.ElapsedTime = car.LapList[car.LapList.size() - 1].ElapsedTime + time;
            lap.LapStatus = QStringLiteral("T");
            lap.TrackStatus = QStringLiteral("G");
            // A different driver on every lap lets a hint reveal which lap it was taken from.
            lap.Driver = QStringLiteral("Driver %1").arg(lap.Lap);
            car.LapList.append(lap);
            car.Laps = lap.Lap;
            // The comparison is strict, so the earlier of two equal laps stays the fast lap.
            if (car.FastTime == 0 || time < car.FastTime) {
                car.FastTime = time;
                car.FastLap = lap.Lap;
            }
        }
        // Set after the loop, when the fast time is final; the best-time order is checked against
        // it.
        car.OverallBestTime = car.FastTime;
        car.FirstName = QStringLiteral("Ann");
        car.LastName = QStringLiteral("Lee");
        LiveCompetitors.append(car);
        TScoreboard slot;
        slot.Number = car.Number;
        slot.Index = int(LiveCompetitors.size()) - 1;
        ResultsOrder.append(slot);
    }

    // Relies on the constructor adding car 7 first and car 12 second.
    TCompetitorInfo &car12() { return LiveCompetitors[1]; }
    QAction *item(const char *name) { return window.item(QString::fromLatin1(name)); }
    GridModel &grid() { return window.grid(); }

    // Compares the text up to the first space, because a ranking cell can carry a gap behind the
    // number, as in "5 (1.96)". Column 0 holds labels and is skipped. The answer is -1 when the
    // car is not in that row.
    int carColumn(const QString &car, int row)
    {
        for (int column = 1; column < grid().columnCount(); ++column)
            if (grid().cell(column, row).section(u' ', 0, 0) == car)
                return column;
        return -1;
    }
    // Starts at the first lap row, so a label among the header rows is not taken for a lap. The
    // answer is -1 when no row has the label.
    int labelRow(const QString &label)
    {
        for (int row = window.matrix().layout().firstLapRow(); row < grid().rowCount(); ++row)
            if (grid().cell(0, row) == label)
                return row;
        return -1;
    }
    // Right-click on a cell, then "Invalidate Lap".
    void invalidateAt(int column, int row)
    {
        // The mouse handler has to come first: the menu action receives no position and works on
        // the cell that was clicked.
        window.sgdResultsMouseUp(column, row);
        item("mnuInvalidateLap")->trigger();
    }
    void invalidateLapRow(const char *label)
    {
        invalidateAt(carColumn(QStringLiteral("12"), window.matrix().layout().carRow()),
                     labelRow(QString::fromLatin1(label)));
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    TF3 window{main};
};

TEST_F(LapTimesCommandsTest, InvalidateLapAsksAboutTheLapOfTheRowAndAbortChangesNothing)
{
    // The answer is queued before the action, because the dialog asks for it while trigger() is
    // still running.
    dialogs.queueButton(Button::Abort);
    invalidateLapRow("7");
    ASSERT_EQ(dialogs.questions().size(), 1);
    const ScriptedDialogs::Question asked = dialogs.questions().front();
    EXPECT_TRUE(asked.text.startsWith("Invalidate Lap #7 for Car #12?\r\n")) << asked.text.toStdString();
    // Lap 7 of car 12 took 91000 ms, hence 1:31.000.
    EXPECT_TRUE(asked.text.endsWith("1:31.000")) << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, Button::Yes | Button::Abort);
    EXPECT_EQ(car12().LapList[7].LapStatus, "T");
}

TEST_F(LapTimesCommandsTest, InvalidatingTheFastLapFindsTheNewOneAndTheRaceOrderFollows)
{
    // Lap 7 is not the fast lap, so this first round changes a status and leaves lap 5 as the fast
    // lap.
    dialogs.queueButton(Button::Yes);
    invalidateLapRow("7");
    EXPECT_EQ(car12().LapList[7].LapStatus, "INVALIDATED");
    EXPECT_EQ(dialogs.texts().last(), "Lap #7 Invalidated for Car #12. No change to Fast Lap required.");
    EXPECT_EQ(car12().FastLap, 5);

    // With lap 5 gone, laps 3 and 9 tie at 90000 and the earlier one wins. Car 7's 89000 is now
    // the better time, so the two cars change places.
    dialogs.queueButton(Button::Yes);
    invalidateLapRow("5");
    EXPECT_EQ(dialogs.texts().last(),
              "Refresh displays for updated Fast Lap for Car #12. Changed from 5 to 3.");
    EXPECT_EQ(car12().FastLap, 3);
    // Two cars plus slot 0, which holds no car.
    ASSERT_EQ(BestTimeOrder.size(), 3);
    EXPECT_EQ(LiveCompetitors[BestTimeOrder[1].Index].Number, "7");
    EXPECT_EQ(grid().cell(1, 3).section(u' ', 0, 0), "7") << "the grid was rebuilt: car 7 has the fastest lap";
}

TEST_F(LapTimesCommandsTest, InvalidateLapIgnoresTheHeaderAndAsksForTheLapWhereTheRowIsNoLap)
{
    const int carRow = window.matrix().layout().carRow();
    const int column = carColumn(QStringLiteral("12"), carRow);
    invalidateAt(column, 0);        // the "RANK" row
    invalidateAt(column, carRow);   // the car row
    invalidateAt(0, labelRow("3")); // the labels
    EXPECT_TRUE(dialogs.questions().isEmpty());

    // From here a row stands for a span of time, so its label no longer tells which lap is meant
    // and the number has to be typed in.
    item("mnuVsLaps")->trigger(); // rows of elapsed time
    const int timeRow = window.matrix().layout().firstLapRow() + 2;
    dialogs.queueInput(QStringLiteral("4"));
    dialogs.queueButton(Button::Yes);
    invalidateAt(carColumn(QStringLiteral("12"), window.matrix().layout().carRow()), timeRow);
    // The lap number, the confirmation and the closing message.
    ASSERT_EQ(dialogs.questions().size(), 3);
    EXPECT_EQ(dialogs.questions()[0].text, "Enter Lap to Invalidate for Car #12");
    EXPECT_EQ(car12().LapList[4].LapStatus, "INVALIDATED");

    // Starts the count again for the second attempt.
    dialogs.clear();
    dialogs.queueInput(QStringLiteral("40"));
    // The column is looked up again, since invalidating a lap rebuilt the grid. Car 12 has nine
    // laps, so the input of 40 ends the command after its first question.
    invalidateAt(carColumn(QStringLiteral("12"), window.matrix().layout().carRow()), timeRow);
    EXPECT_EQ(dialogs.questions().size(), 1) << "a lap beyond the car's laps is not asked about";
}

TEST_F(LapTimesCommandsTest, SortedByLapTimesTheLapShownInTheRowIsInvalidatedAndNamed)
{
    item("mnuSortByLapTimes")->trigger();
    const LapTimesLayout &layout = window.matrix().layout();
    const int column = carColumn(QStringLiteral("12"), layout.carRow());
    // Sorted, car 12 starts with 88000 (lap 5), followed by 90000 (lap 3) and 90000 (lap 9). The
    // row label would say 2, so the lap must come from the cell's own entry.
    const int second = layout.firstLapRow() + 1; // lap 3, the earlier of the two 90-second laps
    EXPECT_EQ(window.hintAt(column, second), "#12 (Lap 3) - Driver 3");
    dialogs.queueButton(Button::Yes);
    invalidateAt(column, second);
    EXPECT_TRUE(dialogs.questions().front().text.startsWith("Invalidate Lap #3 for Car #12?"));
    EXPECT_EQ(car12().LapList[3].LapStatus, "INVALIDATED");
}

TEST_F(LapTimesCommandsTest, TheHintNamesCarLapAndDriverUnderTheMouse)
{
    // In the ranking header row 3 has the car of the best lap and row 4 its time, so the column is
    // found in one row and the hint taken from the other.
    const int fastRow = 4;
    const int column = carColumn(QStringLiteral("12"), 3);
    ASSERT_GT(column, 0);
    // Changed in the model without a rebuild: the hint reads the fast lap when asked, not when the
    // grid was written.
    car12().FastLap = 4;
    EXPECT_EQ(window.hintAt(column, fastRow), "#12 (Lap 4) - Driver 4");
    // Without a driver on the lap, the hint falls back to the car's own first and last name.
    car12().LapList[4].Driver.clear();
    EXPECT_EQ(window.hintAt(column, fastRow), "#12 (Lap 4) - Ann Lee");
    const LapTimesLayout &layout = window.matrix().layout();
    EXPECT_EQ(window.hintAt(carColumn(QStringLiteral("12"), layout.carRow()), layout.firstLapRow() + 1),
              "#12 (Lap 2) - Driver 2");
    // The label column belongs to no car.
    EXPECT_EQ(window.hintAt(0, layout.firstLapRow()), QString());
}

TEST_F(LapTimesCommandsTest, SortByLapTimesAndVsLapsEnableTheOtherRowModes)
{
    QAction *sort = item("mnuSortByLapTimes");
    QAction *vsLaps = item("mnuVsLaps");
    QAction *timeOfDay = item("mnuTOD");
    // Sorted rows stand for neither laps nor times, so both row modes are locked while sorting is
    // on.
    sort->trigger();
    EXPECT_FALSE(vsLaps->isEnabled());
    EXPECT_FALSE(timeOfDay->isEnabled());
    sort->trigger();
    EXPECT_TRUE(vsLaps->isEnabled());
    EXPECT_FALSE(timeOfDay->isEnabled()) << "Vs. Laps is still checked";
    // Unchecks "Vs. Laps", which is what makes the time of day a possible row label.
    vsLaps->trigger();
    EXPECT_TRUE(timeOfDay->isEnabled());
    // Switching sorting on and off again must bring back the state from before, with the time of
    // day enabled.
    sort->trigger();
    sort->trigger();
    EXPECT_TRUE(timeOfDay->isEnabled());
}

TEST_F(LapTimesCommandsTest, SelectSectionOffersEveryTrackSectionOnceAndASecondClickSelectsNone)
{
    // The second name has a space and a slash, which must reach the caption, the object name and
    // the selection unchanged.
    for (const char *name : {"S1", "T 1/A"}) {
        TSectionData section;
        section.Name = QString::fromLatin1(name);
        Track.SectionList.append(section);
    }
    QMenu *sections = window.selectSectionMenu();
    window.ppmMenuPopup();
    EXPECT_FALSE(sections->menuAction()->isVisible());
    item("mnuSectionAnalysis")->trigger();
    window.ppmMenuPopup();
    // The popup handler has run twice by now, yet the menu holds one action for each of the two
    // sections.
    ASSERT_EQ(sections->actions().size(), 2);
    QAction *named = sections->actions()[1];
    EXPECT_EQ(named->text(), "T 1/A");
    EXPECT_EQ(named->objectName(), "mnuT 1/A");

    named->trigger();
    EXPECT_EQ(window.SelectedSection, "T 1/A");
    EXPECT_EQ(window.SelectedSectionIndex, 1);
    // Clicking the checked section clears the selection instead of choosing it again.
    named->trigger();
    EXPECT_FALSE(named->isChecked());
    EXPECT_EQ(window.SelectedSection, QString());
}

TEST_F(LapTimesCommandsTest, LimitsAndLapsToAverageAreAskedAndKept)
{
    // Ten ticks per millisecond make the conversion visible: 95.5 s * 1000 * 10 = 955000 ticks,
    // while the caption stays in seconds.
    LiveSessionInfo.TicksPerMs = 10;
    QAction *slow = item("mnuExcludeSlowLaps");
    dialogs.queueInput(QStringLiteral("95.5"));
    slow->trigger();
    EXPECT_EQ(MaxLapTime, 955000);
    EXPECT_EQ(slow->text(), "Exclude Slow Laps (>95.500 s)");
    slow->trigger(); // unchecked: nothing asked, the limit and caption stay
    EXPECT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(slow->text(), "Exclude Slow Laps (>95.500 s)");

    QAction *shortStint = item("mnuExcludeShortStint");
    dialogs.queueInput(QStringLiteral("5"));
    shortStint->trigger();
    EXPECT_EQ(window.MinStintLaps, 5);
    EXPECT_EQ(shortStint->text(), "Exclude Short Stint (<5 Laps)");

    dialogs.clear();
    // The blank before the percent sign must not spoil the number; the next prompt offers it back
    // as "75%".
    dialogs.queueInput(QStringLiteral("75 %"));
    item("mnuLapsToAverage")->trigger();
    EXPECT_DOUBLE_EQ(window.LapsToAverageFraction, 0.75);
    // An empty optional plays the part of a cancelled input.
    dialogs.queueInput(std::nullopt);
    item("mnuLapsToAverage")->trigger();
    EXPECT_EQ(dialogs.questions().last().defaultText, "75%");
    EXPECT_DOUBLE_EQ(window.LapsToAverageFraction, 0.75) << "cancel answers the default";

    dialogs.queueColor(0x0000FF);
    item("mnuSetHighlightColor")->trigger();
    EXPECT_EQ(window.TowLapColor, 0x0000FF);
}

} // namespace
