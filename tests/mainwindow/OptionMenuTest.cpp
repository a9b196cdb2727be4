/*
 * Clicks the option items of the main window and checks what follows from them: other items'
 * checks, captions, model globals, the decoder's fields, the settings file and the redraw notices.
 * The fixture supplies a temporary settings folder, scripted answers for dialogs and a fresh
 * window, and its helpers reach items by object name. Answers must be queued before the click that
 * asks for them. One further test checks the menu tables alone, without a window.
 */
#include "common/DataFolder.h"
#include "feed/TTimeGear.h"
#include "MainSettingsFolder.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/ForcedMenuStates.h"
#include "mainwindow/MainMenu.h"
#include "mainwindow/SessionStatusStrip.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A main window over a temporary data folder whose main settings file is "main.ini", with scripted boxes.
class OptionMenuTest : public ::testing::Test
{
protected:
    QAction *item(const char *name) const { return m_window->menuItem(QLatin1String(name)); }
    bool checked(const char *name) const { return m_window->isChecked(QLatin1String(name)); }
    // Toggles a checkable item and runs its triggered handlers. Tests use setChecked() instead
    // when they only want to set a starting state, as that emits no triggered signal.
    void click(const char *name) const { item(name)->trigger(); }

    // The order of the members matters: the folder comes first, so the window is built with the
    // settings paths already pointing at it, and the window comes last, so it is destroyed while
    // the folder and the dialogs still exist.
    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    // Refers to m_scripted, so it has to be declared after it.
    DialogsScope m_dialogs{m_scripted};
    std::unique_ptr<TfrmMain> m_window = std::make_unique<TfrmMain>();
};

} // namespace

TEST_F(OptionMenuTest, ExclusiveItemsStayApart)
{
    // Deltas: whichever is checked last wins.
    click("mnuOnlyDeltas");
    EXPECT_TRUE(checked("mnuOnlyDeltas"));
    EXPECT_FALSE(checked("mnuHideDeltas"));
    click("mnuHideDeltas");
    EXPECT_TRUE(checked("mnuHideDeltas"));
    EXPECT_FALSE(checked("mnuOnlyDeltas"));

    // Live sections orders; "On Track Only" shows only with the track-position order.
    click("mnuLiveSectionsByTrackPosition");
    // Visibility is the item's own flag here, so it can be checked although the window is not
    // shown.
    EXPECT_TRUE(item("mnuOnTrackOnly")->isVisible());
    click("mnuLiveSectionsbyProjRank");
    EXPECT_TRUE(checked("mnuLiveSectionsbyProjRank"));
    EXPECT_FALSE(checked("mnuLiveSectionsByTrackPosition"));
    EXPECT_FALSE(item("mnuOnTrackOnly")->isVisible());
    click("mnuLiveSectionsByTrackPosition");
    EXPECT_FALSE(checked("mnuLiveSectionsbyProjRank"));

    // "Auto" leaves no layout chosen.
    item("mnuRaceRoad")->setChecked(true);
    // Unchecked first, so that the click below switches "Auto" on and not off.
    item("mnuAutoTemplate")->setChecked(false);
    click("mnuAutoTemplate");
    for (const char *layout : {"mnuPracticeOval", "mnuPracticeRoad", "mnuQualifyingOval", "mnuQualifyingRoad",
                               "mnuRaceOval", "mnuRaceRoad"})
        EXPECT_FALSE(checked(layout)) << layout;

    click("mnuDisableDocking");
    // The caption names the state now in force, not what the next click would do.
    EXPECT_EQ(item("mnuDisableDocking")->text(), QStringLiteral("Docking Unlocked"));
    click("mnuDisableDocking");
    EXPECT_EQ(item("mnuDisableDocking")->text(), QStringLiteral("Docking Locked"));
}

TEST_F(OptionMenuTest, RaceLengthItemsResetTheTotalLapsExceptTimedRace)
{
    // Timed race is chosen twice, the second time straight after a distance race, so keeping the
    // 40 laps is also checked when coming from an item that clears them.
    const struct
    {
        const char *name;
        int totalLaps;
    } cases[] = {
        {"mnuTimedRace", 40}, {"mnuDistanceRace", 0}, {"mnuTimedRace", 40}, {"mnuTimeDistanceRace", 0}};
    for (const auto &race : cases) {
        // Set again each round, because the previous click may have left 0.
        LiveSessionInfo.TotalLaps = 40;
        m_window->UpdateSessionInfo(); // the status refresh sees the 40 laps
        click(race.name);
        EXPECT_EQ(LiveSessionInfo.TotalLaps, race.totalLaps) << race.name;
        // The status strip remembers the total it last saw; the click has to bring that along too,
        // without another UpdateSessionInfo().
        EXPECT_EQ(m_window->sessionStatus()->state().lastTotalLaps, race.totalLaps) << race.name;
    }
}

TEST_F(OptionMenuTest, LogTelemetryNeedsRoomForRecords)
{
    TTimeGear decoder;
    // 600 records at 10 per second make 60 seconds, which is the 00:01:00.000 expected in the
    // question below.
    decoder.MaxTelemSize = 600;
    TimeGear = &decoder;
    // Text is no count, so the decoder keeps its 600 records, and logging still goes on.
    m_scripted.queueInput(QStringLiteral("abc"));
    click("mnuLogTelemetry");
    EXPECT_EQ(decoder.MaxTelemSize, 600);
    EXPECT_TRUE(LogTelemetry);
    EXPECT_EQ(m_scripted.questions().last().text,
              QStringLiteral("Enter number of records per competitor to log (00:01:00.000 @10Hz)"));

    // Clears the check without a click, so the next click switches logging on and asks again.
    item("mnuLogTelemetry")->setChecked(false);
    m_scripted.queueInput(QStringLiteral("0"));
    click("mnuLogTelemetry");
    // With no room for a single record the item unchecks itself, logging stays off and the caption
    // shows the 0.
    EXPECT_FALSE(checked("mnuLogTelemetry"));
    EXPECT_FALSE(LogTelemetry);
    EXPECT_EQ(item("mnuLogTelemetry")->text(), QStringLiteral("Log Telemetry (0)"));

    // A count too large for the field is refused like text.
    m_scripted.queueInput(QStringLiteral("99999999999"));
    // 99999999999 is beyond the 2147483647 that 32 bits with a sign can hold; the 0 from the
    // previous answer stays.
    click("mnuLogTelemetry");
    EXPECT_EQ(decoder.MaxTelemSize, 0);

    click("mnuIgnoreXElapsedTIme");
    // The item says "ignore", so the decoder's flag is the reverse of the check.
    EXPECT_FALSE(decoder.useTrovanXTimes);
    click("mnuIgnoreXElapsedTIme");
    EXPECT_TRUE(decoder.useTrovanXTimes);
    // The decoder is a local of this test while the window lives on in the fixture, so the global
    // pointer must be cleared before the decoder goes.
    TimeGear = nullptr;
}

TEST_F(OptionMenuTest, OptionGlobalsFollowTheirItems)
{
    // This item starts checked, so the first click switches it off.
    click("mnuGap2UsLaps");
    EXPECT_FALSE(checked("mnuGap2UsLaps"));
    EXPECT_FALSE(Gap2UsLaps);
    click("mnuGap2UsCompareElapsedTime");
    EXPECT_TRUE(Gap2UsCompareElapsedTime);
    EXPECT_FALSE(Gap2UsCalculateLaptimes);

    const struct
    {
        const char *name;
        // A reference, so each comparison reads the global as it is now and not a copy from when
        // the table was built.
        const bool &global;
    } options[] = {{"mnuShowMinutes", ShowMinutes},
                   {"mnuUseAlternateSectionNames", UseAlternateSectionNames},
                   {"mnuSectionRankByPercent", SectionRankByPercent},
                   {"mnuExcludeOtherClasses", ExcludeOtherClasses},
                   {"mnuUseIndividualMaxLaps", UseIndividualMaxLaps},
                   {"mnuTowFilter", TowFilter},
                   {"mnuHideInactive", HideInactive},
                   {"mnuDeltaPercentage", DeltaPercentage}};
    // Two clicks cover both directions, whatever state the item starts in.
    for (const auto &option : options) {
        click(option.name);
        EXPECT_EQ(option.global, checked(option.name)) << option.name;
        click(option.name);
        EXPECT_EQ(option.global, checked(option.name)) << option.name;
    }
    click("mnuMetric");
    EXPECT_TRUE(bool(LiveSessionInfo.Metric));

    // Column 1 of the session status grid names the clock it shows.
    GridModel statusModel(3, 2);
    // Made a child of the window and given the name sgdSessionStatus before the click, so that the
    // title change reaches statusModel.
    auto *status = new StringGridView(statusModel, m_window.get());
    status->setObjectName(QStringLiteral("sgdSessionStatus"));
    click("mnuSessionTime");
    EXPECT_EQ(statusModel.title(1), QStringLiteral("Session"));
    click("mnuSessionTime");
    EXPECT_EQ(statusModel.title(1), QStringLiteral("Elapsed"));
    // The view would otherwise live until its parent window goes, which is after the local
    // statusModel it shows.
    delete status;
}

// Switching "Hide Inactive" on marks a car long gone from the track at once; switching it off marks none.
TEST_F(OptionMenuTest, HideInactiveMarksOverdueCarsWhenSwitchedOn)
{
    // With one tick per millisecond the car finished its last lap at 1000 s and laps in 90 s.
    // Three laps are 270 s, so at 1300 s it is 30 s overdue.
    LiveSessionInfo.TicksPerMs = 1;
    TCompetitorInfo car;
    car.Number = QStringLiteral("7");
    car.Status = QStringLiteral("Active");
    car.Laps = 10;
    car.ElapsedTime = 1000000;
    car.LapTime = 90000;
    LiveCompetitors.append(car);
    LiveSessionInfo.ElapsedSeconds = 1000 + 300; // more than three of its laps since its last

    // Fixes the starting state, so the first click below is certain to switch the option off.
    item("mnuHideInactive")->setChecked(true);
    click("mnuHideInactive"); // off
    EXPECT_EQ(LiveCompetitors[0].Status, u"Active");
    click("mnuHideInactive"); // on
    EXPECT_EQ(LiveCompetitors[0].Status, u"(Active)");
}

TEST_F(OptionMenuTest, EveryCheckRoundTripsThroughTheSettingsFileByItsName)
{
    // Items forced to be checked are left out, since their state is not the user's to save and
    // restore.
    QSet<QString> forced;
    for (const ForcedMenuState &state : ForcedMenuStates())
        if (state.checked)
            forced.insert(state.name);
    QList<QAction *> options;
    for (QAction *action : m_window->menus().items()) {
        if (!action->isCheckable() || forced.contains(action->objectName()))
            continue;
        // Flips each check away from its start value, so a window that merely starts up cannot
        // match. Flipping an exclusive item can also change its neighbours, which is why the end
        // compares with the state each item finally has and not with the flipped one.
        action->setChecked(!action->isChecked());
        options.append(action);
    }
    // Guards against an almost empty list, with which the comparison loop would pass without
    // checking much.
    ASSERT_GT(options.size(), 80);
    m_window->saveProgramSettings();
    const IniFile file(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    // The default given is true, so a missing key fails here as well as a wrong value.
    EXPECT_EQ(file.readBool(QStringLiteral("frmMain"), QStringLiteral("mnuShowMinutes"), true), false);

    // A second window over the same settings file; the first one stays alive, as its items hold
    // the expected checks.
    TfrmMain restored;
    restored.InitForm(&restored);
    for (const QAction *option : std::as_const(options))
        EXPECT_EQ(restored.isChecked(option->objectName()), option->isChecked())
            << qPrintable(option->objectName());
}

TEST(MainMenuTable, EveryItemHasItsOwnNameAndEveryParentExists)
{
    // Menu names are gathered first, so that each item's parent can be looked up whatever the
    // order of the item table.
    QSet<QString> menus;
    for (const MenuSpec &menu : MainMenus()) {
        EXPECT_FALSE(menus.contains(menu.name)) << qPrintable(menu.name);
        menus.insert(menu.name);
    }
    QSet<QString> items;
    for (const MenuItemSpec &item : MainMenuItems()) {
        EXPECT_FALSE(items.contains(item.name)) << qPrintable(item.name);
        // Items and menus share one set of names: an item may not be called like a menu either. An
        // empty parent is allowed.
        EXPECT_FALSE(menus.contains(item.name)) << qPrintable(item.name);
        EXPECT_TRUE(item.parent.isEmpty() || menus.contains(item.parent)) << qPrintable(item.name);
        items.insert(item.name);
    }
}

TEST_F(OptionMenuTest, AnOptionRedrawsTheGridsOnceWithTheFinalState)
{
    // Runs with the window hidden and then shown, because the number of redraws must be the same
    // in both.
    for (const bool shown : {false, true}) {
        m_window->setVisible(shown);
        // New for each round, so the counts start from zero.
        QList<DisplayChanges> notices;
        const QMetaObject::Connection listening =
            QObject::connect(&DisplayNotice::program(), &DisplayNotice::changed,
                             [&notices](DisplayChanges changes) { notices << changes; });
        click("mnuShowMinutes");
        // The listener holds a reference to this round's list and has to be gone before the list
        // is.
        QObject::disconnect(listening);
        for (const DisplayChange grid :
             {DisplayChange::Scoreboard, DisplayChange::LiveSections, DisplayChange::SessionStatus}) {
            // Counts the notices that carry this grid's flag. One notice with all three flags
            // passes, and so do three notices with one flag each, but two notices naming the same
            // grid fail.
            const auto redraws = std::count_if(notices.begin(), notices.end(),
                                               [grid](DisplayChanges changes) { return changes.testFlag(grid); });
            EXPECT_EQ(redraws, 1) << "shown " << shown << " grid " << quint32(grid);
        }
        // The options flag has to arrive at least once; here repeats are allowed.
        EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [](DisplayChanges changes) {
            return changes.testFlag(DisplayChange::Options);
        })) << shown;
    }
}
