/*
 * Drives the running order window through its popup menu, inside a real main window and with
 * scripted answers to its dialogs. The fixture builds a small race straight in the model globals,
 * opens the window from the main menu and puts the globals back afterwards. A test then changes
 * the race or the lap details, toggles or clicks an item and compares the rows, the caption and
 * the refresh interval. The window works from those shared globals, so a change to them shows only
 * after a toggle or a refresh.
 */
#include "mainwindow/DisplayPass.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "windows/race/RaceWindows.h"
#include "windows/race/TfrmRunningOrder.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A race with the cars on track in the order given, all of them running, under that flag; lap details with
// one lap whose "SF" crossings are the cars in that order.
void setRace(std::initializer_list<const char *> numbers, const char *flag = "Y")
{
    // Begins with no cars and with the order's placeholder entry 0, whose index -1 points to no
    // car; the positions on track therefore count from 1.
    ClearCompetitors();
    TrackAndPitOrder.setLength(1);
    TrackAndPitOrder[0].Index = -1;
    for (const char *number : numbers) {
        TCompetitorInfo car;
        car.Number = QString::fromLatin1(number);
        car.Status = QStringLiteral("Active");
        car.Telemetry.LastLine = QStringLiteral("SF");
        car.TrackPosition = qint32(TrackAndPitOrder.size());
        // The entry is appended before its car, so the present size of LiveCompetitors is the
        // index the car is about to get: with "7", "3", "12", car 12 has index 2 and track
        // position 3.
        TrackAndPitOrder.append(TScoreboard{car.Number, qint32(LiveCompetitors.size()), 0});
        LiveCompetitors.append(car);
    }
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TrackStatus = QString::fromLatin1(flag);
    LiveSessionInfo.TicksPerMs = 1;
    LiveSessionInfo.Decimals = 3;
    LiveSessionInfo.ElapsedSeconds = 600.0;
    // Last, so that the display view the window reads is chosen from the finished race.
    SelectDisplayView();
}

// The crossings of one lap at "SF", one second apart. The lap number sets the times: the first car
// of lap 3 crosses at 3 * 100000 + 1000 = 301000 ms, or 5:01.
TLineCrossings crossingsOf(std::initializer_list<const char *> numbers, const char *flag, qint32 lap)
{
    TLineCrossings list;
    list.TimeLine = QStringLiteral("SF");
    // The index of the last crossing and not their number: -1 for an empty list.
    list.LastCrossing = qint32(numbers.size()) - 1;
    qint64 elapsed = 100000 * lap;
    for (const char *number : numbers) {
        TCrossingInfo crossing;
        crossing.Number = QString::fromLatin1(number);
        crossing.ElapsedTime = elapsed += 1000;
        crossing.TrackStatus = QString::fromLatin1(flag);
        crossing.Lap = lap;
        list.Crossings.append(crossing);
    }
    return list;
}

// Lap details whose control line ("SF", line 0) took the cars of each lap under that lap's flag.
void setLaps(std::initializer_list<std::pair<const char *, std::initializer_list<const char *>>> laps)
{
    LapDetails = {};
    // One timeline only, so index 0 means "SF" in the track's list as well as in each lap's
    // LineCrossings.
    Track.TimeLines = {};
    Track.TimeLines.append(TTimeLine{});
    Track.TimeLines[0].Name = QStringLiteral("SF");
    Track.ControlLine = QStringLiteral("SF");
    Track.ControlLineIndex = 0;
    qint32 lap = 0;
    for (const auto &[flag, cars] : laps) {
        TLapDetails details;
        // Laps count from 0, so a lap's number is also its index in LapDetails.
        details.LineCrossings.append(crossingsOf(cars, flag, lap++));
        LapDetails.append(details);
    }
}

// Skips the placeholder entry 0, so an order without cars gives an empty list.
QStringList numbers(const TRunningOrderArray &rows)
{
    QStringList shown;
    for (qsizetype i = 1; i < rows.size(); ++i)
        shown << rows[i].Number;
    return shown;
}

class RunningOrderMenuTest : public ::testing::Test
{
protected:
    RunningOrderMenuTest()
    {
        ResetModelGlobals();
        main.show();
        // After the main window's start, which sets up a session of its own.
        setRace({"7", "3", "12"});
        main.menuItem(QStringLiteral("mnuRunningOrder"))->trigger();
        // Null when the window did not open or is of another class; each test asserts it before
        // using it.
        window = qobject_cast<TfrmRunningOrder *>(main.programWindow(QStringLiteral("frmRunningOrder")));
    }
    ~RunningOrderMenuTest() override
    {
        // The window goes while the main window, a member, still exists; the globals are reset
        // after it, so the next test finds none of this race.
        delete window;
        ResetModelGlobals();
    }

    // Null for an unknown name, which `click` does not check: the name has to be that of an
    // existing item.
    QAction *item(const char *name) const
    {
        const QString wanted = QString::fromLatin1(name);
        for (QAction *action : window->findChildren<QAction *>())
            if (action->objectName() == wanted)
                return action;
        return nullptr;
    }
    void click(const char *name) { item(name)->trigger(); }

    MainSettingsFolder folder;
    // The answers have to be queued before the call that asks for them. Declared before `main`,
    // the folder and the dialogs are ready when the main window is built and outlast it.
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    TfrmRunningOrder *window = nullptr;
};

} // namespace

// The order of the popup is checked at its ends and around "N1" and "N2", together with the number
// of its entries, so a new item has to change the count here. The two spaces in "Shaded  Rows" are
// part of the text.
TEST_F(RunningOrderMenuTest, ThePopupHoldsEveryItemInOrderWithTheCautionToolsHidden)
{
    ASSERT_TRUE(window);
    QStringList names;
    for (QAction *action : window->popup()->actions())
        names << action->objectName();
    EXPECT_EQ(names.first(), u"mnuClearFreeze");
    EXPECT_EQ(names.last(), u"mnuForceSort");
    EXPECT_EQ(names.size(), 51);
    EXPECT_LT(names.indexOf(u"mnuHideColumn"), names.indexOf(u"N1"));
    EXPECT_LT(names.indexOf(u"N2"), names.indexOf(u"mnuFont"));
    // The caution tools are disabled as well as hidden, so other tests check them in code and call
    // toggleMenuItem, where they click the ordinary items.
    for (const char *name : {"mnuFreezeField", "mnuStartGrid", "mnuRestart", "mnuClearFreeze", "mnuBlendLine",
                             "mnuSetLeader", "mnuOpenOnCaution", "mnuAutoFreezeField"}) {
        EXPECT_FALSE(item(name)->isVisible()) << name;
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    }
    for (const char *name : {"mnuExcludeOtherClasses", "mnuLapDownAFTERCaution", "mnuHighlightLSP",
                             "mnuLSPThresholds", "mnuClasses", "mnuAllClasses"})
        EXPECT_FALSE(item(name)->isVisible()) << name;
    EXPECT_EQ(item("mnuShadedRows")->text(), u"Shaded  Rows");
    EXPECT_TRUE(item("mnuShowDetails")->isChecked());
    EXPECT_TRUE(item("mnuHighlightLDCautionOnly")->isChecked());
}

// Start Grid, Restart and BlendLine exclude one another; each sets the caption and colour of its mode, and
// BlendLine starts the blend list that unchecking it empties.
TEST_F(RunningOrderMenuTest, CautionOrdersExcludeEachOtherAndTellTheirMode)
{
    ASSERT_TRUE(window);
    // setChecked emits no triggered signal, so the test passes the item on to toggleMenuItem
    // itself.
    item("mnuBlendLine")->setChecked(true);
    window->toggleMenuItem(item("mnuBlendLine"));
    EXPECT_EQ(window->windowTitle(), u"Running Order (Live Rank) BlendLine included");
    EXPECT_EQ(window->windowColor(), clBlue);
    // One entry is the placeholder: the list is started but holds no car yet. After the switch to
    // Restart it is empty altogether, which is how a list that was never started differs from one
    // without cars.
    EXPECT_EQ(window->BlendRows().size(), 1);

    item("mnuRestart")->setChecked(true);
    window->toggleMenuItem(item("mnuRestart"));
    EXPECT_FALSE(item("mnuBlendLine")->isChecked());
    EXPECT_TRUE(window->BlendRows().isEmpty());
    EXPECT_EQ(window->windowTitle(), u"Restart not found");
    // The window keeps refreshing each second although nothing was found, so the restart lap can
    // still turn up later.
    EXPECT_EQ(window->refreshInterval(), 1000);

    item("mnuStartGrid")->setChecked(true);
    window->toggleMenuItem(item("mnuStartGrid"));
    EXPECT_FALSE(item("mnuRestart")->isChecked());
    EXPECT_EQ(window->windowTitle(), u"Running Order (Live Rank) Start Grid");
}

// Freezes on lap index 1, whose crossings are cars 7 and 3; the order of the lap before plays no
// part. The caption counts that lap from 1, hence "Lap 2", and shows 3,600,000 ms as 1:00:00.0000.
// The freeze starts a refresh each second, and ClearFreeze has to put back everything it changed:
// lap, interval, caption and colour.
TEST_F(RunningOrderMenuTest, FreezeAtACrossingThenClearIt)
{
    ASSERT_TRUE(window);
    item("mnuHideInactive")->setChecked(false);
    setLaps({{"G", {"3", "7", "SC", "12"}}, {"Y", {"7", "3"}}});
    window->FreezeAtCrossing(LapDetails[1].LineCrossings[0], 3'600'000, 1, 0);
    EXPECT_EQ(numbers(window->FrozenOrder()), (QStringList{"7", "3"}));
    EXPECT_EQ(window->windowTitle(), u"Freeze @ Lap 2 Line:SF at: 1:00:00.0000");
    EXPECT_EQ(window->refreshInterval(), 1000);
    EXPECT_EQ(window->fixedColor(), clSilver);

    // Cars crossing later join at the next refresh; hidden cars come back after Undo.
    LapDetails[1].LineCrossings[0] = crossingsOf({"7", "3", "12"}, "Y", 1);
    // Hiding a car asks first, so the Yes is queued before the call. Row 2 of the frozen column is
    // car 3, and both the hiding and its undoing are seen in the order after a refresh.
    dialogs.queueButton(Dialogs::Button::Yes);
    window->hideCarAt(window->grid().findTitle(QStringLiteral("Nr-")), 2);
    click("mnuRefresh");
    EXPECT_EQ(numbers(window->FrozenOrder()), (QStringList{"7", "12"}));
    window->Undo();
    click("mnuRefresh");
    EXPECT_EQ(numbers(window->FrozenOrder()), (QStringList{"7", "3", "12"}));

    window->ClearFreeze();
    EXPECT_EQ(window->freezeLap(), -1);
    EXPECT_EQ(window->refreshInterval(), 0);
    EXPECT_EQ(window->windowTitle(), u"Running Order");
    EXPECT_EQ(window->fixedColor(), TitleColor);
}

// The grid lap is the first whose first start-line crossing is not "U"; the restart lap is the lap after the
// last caution lap, and until it is recorded the restart is not found.
TEST_F(RunningOrderMenuTest, StartGridAndRestartOrdersFromTheLapDetails)
{
    ASSERT_TRUE(window);
    // Lap 0 begins under "U", so the grid lap is lap 1, with the order 3, 12, 7. Lap 2 is the last
    // caution lap, so the restart needs lap 3, which does not exist yet.
    setLaps({{"U", {"12", "3", "7"}}, {"G", {"3", "12", "7"}}, {"Y", {"3", "7", "12"}}});
    item("mnuStartGrid")->setChecked(true);
    window->toggleMenuItem(item("mnuStartGrid"));
    EXPECT_EQ(numbers(window->Order()), (QStringList{"3", "12", "7"}));
    EXPECT_TRUE(window->windowTitle().startsWith(u"Start of Race:SF at: "));
    // Refresh searches the grid lap again at once.
    LapDetails[1].LineCrossings[0].Crossings[0].TrackStatus = QStringLiteral("U");
    // With its first crossing now "U" as well, lap 1 no longer counts and lap 2 becomes the grid
    // lap: 3, 7, 12.
    click("mnuRefresh");
    EXPECT_EQ(numbers(window->Order()), (QStringList{"3", "7", "12"}));

    item("mnuRestart")->setChecked(true);
    window->toggleMenuItem(item("mnuRestart"));
    EXPECT_EQ(window->windowTitle(), u"Restart not found");
    TLapDetails restart;
    // The new lap has index 3 and is itself flagged "Y", and it still serves as the restart lap.
    // Its first crossing at 301000 ms gives the 5:01.0000 of the caption.
    restart.LineCrossings.append(crossingsOf({"7", "12", "3"}, "Y", 3));
    LapDetails.append(restart);
    click("mnuRefresh");
    EXPECT_EQ(numbers(window->Order()), (QStringList{"7", "12", "3"}));
    EXPECT_EQ(window->windowTitle(), u"Race Restart:SF on Lap 3 at 5:01.0000");

    // Under green the order at a crossing is empty.
    restart.LineCrossings[0] = crossingsOf({"7", "12", "3"}, "G", 4);
    LapDetails.append(restart);
    // Setting the race up again is what turns the session's flag green; the lap details stay as
    // they are.
    setRace({"7", "3", "12"}, "G");
    click("mnuRefresh");
    EXPECT_TRUE(numbers(window->Order()).isEmpty());
    EXPECT_EQ(window->windowTitle(), u"Race Restart:SF");
}

// The feed pass's pit-in and blend-line crossings reach the blend list through the main window.
TEST_F(RunningOrderMenuTest, TheFeedPassFillsTheBlendList)
{
    ASSERT_TRUE(window);
    item("mnuBlendLine")->setChecked(true);
    window->toggleMenuItem(item("mnuBlendLine"));
    // Called through the interface the feed pass uses. The numbers are indexes in LiveCompetitors
    // and not racing numbers: 0 is car 7, 1 is car 3 and 2 is car 12.
    PassServices &pass = main;
    pass.addToBlendList(1);
    pass.addToBlendList(2);
    EXPECT_EQ(numbers(window->BlendRows()), (QStringList{"3", "12"}));
    // Car 12 leaves the pit lane behind car 3 and ahead of it on track: it goes behind car 3.
    pass.blendCarAtLine(2);
    EXPECT_EQ(numbers(window->BlendRows()), (QStringList{"3", "12"}));
    EXPECT_TRUE(window->windowTitle().startsWith(u"BlendedFreeze at: "));
    // Car 3's prior car on track, car 7, is not in the list.
    pass.blendCarAtLine(1);
    EXPECT_EQ(window->windowTitle(), u"Could not find prior Car");
    // A blend that finds no prior car changes the caption alone; car 3 keeps its place in the
    // list.
    EXPECT_EQ(numbers(window->BlendRows()), (QStringList{"3", "12"}));
    // The first car on track goes first.
    pass.blendCarAtLine(0);
    EXPECT_EQ(numbers(window->BlendRows()), (QStringList{"7", "3", "12"}));

    // SetLeader asks for the racing number. Car 12 moves to the front and the others keep their
    // order among themselves.
    dialogs.queueInput(QStringLiteral("12"));
    window->SetLeader();
    EXPECT_EQ(numbers(window->BlendRows()), (QStringList{"12", "7", "3"}));
}

// An answer that is not a usable number leaves the setting as it was, for the refresh interval as
// for the precision. The gap threshold is typed in seconds and kept in milliseconds: "1.5" becomes
// 1500 and is shown as "1.500" in the item's text.
TEST_F(RunningOrderMenuTest, AnswersToTheQuestionsOfTheMenu)
{
    ASSERT_TRUE(window);
    for (const char *answer : {"-5", "x"}) {
        dialogs.queueInput(QString::fromLatin1(answer));
        click("mnuTimedRefreshes");
        EXPECT_EQ(window->refreshInterval(), 0) << answer;
    }
    dialogs.queueInput(QStringLiteral("250"));
    click("mnuTimedRefreshes");
    EXPECT_EQ(window->refreshInterval(), 250);

    dialogs.queueInput(QStringLiteral("2"));
    click("mnuGapPrecision");
    EXPECT_EQ(window->gridOptions().displayPrecision, 2);
    dialogs.queueInput(QStringLiteral("two"));
    click("mnuGapPrecision");
    EXPECT_EQ(window->gridOptions().displayPrecision, 2);

    dialogs.queueInput(QStringLiteral("1.5"));
    click("mnuHighlightGap");
    EXPECT_EQ(window->gridOptions().gapThreshold, 1500);
    EXPECT_TRUE(item("mnuHighlightGap")->isChecked());
    EXPECT_EQ(item("mnuHighlightGap")->text(), u"Highlight Gap (1.500)");
    dialogs.queueInput(QStringLiteral("x"));
    // Triggering a checkable action flips its check, so after a refused answer the check has to be
    // put back to agree with the threshold still in force. This refusal also shows a message.
    click("mnuHighlightGap");
    EXPECT_EQ(window->gridOptions().gapThreshold, 1500);
    EXPECT_EQ(dialogs.questions().last().kind, ScriptedDialogs::Kind::Message);
    EXPECT_TRUE(item("mnuHighlightGap")->isChecked());
    // Zero is a valid answer here: it turns the highlight off.
    dialogs.queueInput(QStringLiteral("0"));
    click("mnuHighlightGap");
    EXPECT_FALSE(item("mnuHighlightGap")->isChecked());

    // Hide Column works on the column under the mouse, which the test has to set by hand.
    window->setMouseCell(window->grid().findTitle(QStringLiteral("Gap")), 1);
    click("mnuHideColumn");
    EXPECT_EQ(window->grid().columnWidth(window->grid().findTitle(QStringLiteral("Gap"))), 0);
}

// Saves one window's settings and loads them into a second one. The copy has a key of its own but
// is given the first window's key, so it reads that section. The check on the highlight item is
// not set by the test on the first window: it follows from the threshold of 2000.
TEST_F(RunningOrderMenuTest, SettingsRoundTripAndDockSites)
{
    ASSERT_TRUE(window);
    window->gridOptions().gapThreshold = 2000;
    window->gridOptions().cautionGapThreshold = 4000;
    window->gridOptions().displayPrecision = 1;
    item("mnuShowDriver")->setChecked(true);
    item("mnuHideInactive")->setChecked(false);
    dialogs.queueColor(0x00FF00);
    click("mnuPassAroundColor");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        IniFile settings(file, IniFile::Mode::InMemory);
        window->SaveSettings(settings, window->key());
        EXPECT_EQ(settings.readInteger(window->key(), QStringLiteral("PassAroundColor"), 0), 0x00FF00);
        // The file is held in memory, so it has to be flushed before the copy can read it from
        // disk.
        ASSERT_TRUE(settings.flush());
    }
    TfrmRunningOrder copy(main, QStringLiteral("LineChartRunningOrder"));
    copy.LoadSettings(IniFile(file, IniFile::Mode::InMemory), window->key());
    EXPECT_EQ(copy.gridOptions().gapThreshold, 2000);
    EXPECT_EQ(copy.gridOptions().cautionGapThreshold, 4000);
    EXPECT_EQ(copy.gridOptions().displayPrecision, 1);
    EXPECT_TRUE(copy.gridOptions().showDriver);
    EXPECT_FALSE(copy.rowOptions().hideInactive);
    EXPECT_TRUE(copy.item(QStringLiteral("mnuHighlightGap"))->isChecked());

    const struct
    {
        const char *item;
        const char *site;
    } docks[] = {{"mnuDocktoResults", "pnlTop"}, {"mnuDocktoMain", "frmMain"}};
    for (const auto &dock : docks) {
        click(dock.item);
        IniFile settings(file, IniFile::Mode::InMemory);
        window->SaveSettings(settings, window->key());
        EXPECT_TRUE(settings.readBool(window->key(), QStringLiteral("Docked"), false)) << dock.site;
        EXPECT_EQ(settings.readString(window->key(), QStringLiteral("DockSite")),
                  QString::fromLatin1(dock.site));
    }
    // Docking to the main window ended the docking to the results, so one item at most stays
    // checked. A second click on the same item undocks the window.
    EXPECT_FALSE(item("mnuDocktoResults")->isChecked());
    click("mnuDocktoMain");
    EXPECT_FALSE(window->isDocked());
    ASSERT_TRUE(window->manager());
    // Placed by the dock manager and not by a menu item, the window still saves the site it is in.
    window->manager()->placeFrame(*window, DockSite::Host);
    IniFile settings(file, IniFile::Mode::InMemory);
    window->SaveSettings(settings, window->key());
    EXPECT_EQ(settings.readString(window->key(), QStringLiteral("DockSite")), u"pgPageControl");
}

// The line chart's window is made once and then handed out again, under its own key and apart from
// the window of the main menu. Without Start Grid or a freeze it shows the live order on track.
TEST_F(RunningOrderMenuTest, TheLineChartOpensASecondRunningOrderOfItsOwn)
{
    TfrmRunningOrder *second = OpenLineChartRunningOrder(main);
    ASSERT_TRUE(second);
    EXPECT_NE(second, window);
    EXPECT_EQ(second->key(), u"LineChartRunningOrder");
    EXPECT_EQ(OpenLineChartRunningOrder(main), second);
    EXPECT_EQ(second->windowColor(), 0x800080);
    EXPECT_FALSE(second->item(QStringLiteral("mnuStartGrid"))->isChecked());
    second->show();
    RebuildLineChartRunningOrder();
    EXPECT_EQ(numbers(second->Order()), (QStringList{"7", "3", "12"}));
    delete second;
    // Nothing is compared here: the rebuild has to return quietly once the window is deleted, and
    // a pointer still kept to it would be used after its end.
    RebuildLineChartRunningOrder();
}
