/*
 * Drives the pop-up and Windows menu commands of the main window and checks what they do to its
 * frames. The fixture builds a real TfrmMain, registers six labelled frames under window keys and
 * floats them; the tests dock or hide some through the DockManager, trigger menu actions by name
 * and read back visibility, docking and geometry. Menu tables, list captions, desktop fitting and
 * scoreboard slots are also checked by calling their functions directly. Each fixture test starts
 * from fresh frames, so the docking done in one does not reach the next.
 */
#include "mainwindow/PopUpCommands.h"

#include "mainwindow/DockManager.h"
#include "mainwindow/TfrmDockHost.h"
#include "mainwindow/TfrmMain.h"
#include "ui/widgets/FormLayout.h"

#include <QAction>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Returns the first item of that name, or null. The pointer goes into the list passed in, so it
// must not outlive that list; with a temporary list it may be used only within the same
// expression.
const MenuItemSpec *findItem(const QList<MenuItemSpec> &items, const char *name)
{
    for (const MenuItemSpec &item : items)
        if (item.name == QLatin1String(name))
            return &item;
    return nullptr;
}

// The main window with test frames registered under the real keys, floating at first.
class PopUpCommandsTest : public ::testing::Test
{
protected:
    // The manager comes from the main window, so main has to be constructed first. The member
    // order below ensures that.
    PopUpCommandsTest()
        : manager(&main.dockManager())
    {
        main.show();
        for (const char *key : {"F1", "F2", "F3", "F4", "frmLapChart", "frmLinearMap"}) {
            // The frame starts as a child of the main window and is then cut loose with
            // setParent(nullptr), which makes it a top-level window. Changing the parent hides a
            // widget, so show() has to come after it.
            auto *frame = new WindowFrame(QString::fromLatin1(key), QString::fromLatin1(key), &main);
            frame->setWidget(new QLabel(frame->key()));
            // Undocking has to bring a frame back to this rectangle, which the undock test
            // compares against.
            frame->setFloatingRect(QRect(100, 100, 300, 200));
            frame->setParent(nullptr);
            frame->show();
            main.registerProgramWindow(frame->key(), frame);
            frames.append(frame);
        }
    }
    // The frames have no parent, so the fixture deletes them. This body runs before the members
    // are destroyed, so the main window and its dock manager still exist while the frames go.
    ~PopUpCommandsTest() override { qDeleteAll(frames); }

    // Gives null for a key that is not registered or whose window is not a WindowFrame. The tests
    // use the result unchecked, so they must keep to the six keys of the constructor.
    WindowFrame *frame(const char *key)
    {
        return qobject_cast<WindowFrame *>(main.programWindow(QString::fromLatin1(key)));
    }

    // Runs a command the way a click on its menu item would. The assertion leaves only this helper
    // when the item is missing; the calling test goes on with the failure recorded.
    void press(const char *item)
    {
        QAction *action = main.menuItem(QString::fromLatin1(item));
        ASSERT_TRUE(action) << item;
        action->setEnabled(true); // the test frames stand in for windows without a factory
        action->trigger();
    }

    // Must stay declared before manager, because members are initialized in this order and manager
    // points into main.
    TfrmMain main;
    DockManager *manager;
    QList<WindowFrame *> frames;
};

} // namespace

TEST(PopUpMenuItems, ComeFromTheWindowTableAndAreDisabledWithoutAFactory)
{
    const QList<MenuItemSpec> items = PopUpMenuItems();
    const MenuItemSpec *bestSplits = findItem(items, "mnuFastestSplits");
    ASSERT_TRUE(bestSplits);
    EXPECT_EQ(bestSplits->caption, QStringLiteral("Best Splits"));
    EXPECT_EQ(bestSplits->shortcut, QKeySequence(Qt::Key_F1));
    EXPECT_EQ(bestSplits->parent, QStringLiteral("mnuPopUps"));
    // The entry for F1 in the window table has no create function here, so its item starts
    // disabled. The end of this test sets one and sees the same item enabled.
    EXPECT_FALSE(bestSplits->enabled);

    const MenuItemSpec *table = findItem(items, "mnuTelemetryTable");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->caption, QStringLiteral("Table"));
    EXPECT_EQ(table->parent, QStringLiteral("mnuTelemetryPopup"));
    EXPECT_EQ(findItem(items, "mnuLinearMap")->caption, QStringLiteral("Linear Map β"));
    EXPECT_EQ(findItem(items, "mnuPitWindows")->shortcut, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2));
    EXPECT_TRUE(findItem(items, "mnuUndockAll"));
    EXPECT_TRUE(findItem(items, "mnuCloseAllPopups"));

    // No two items of the main menu share a shortcut.
    QHash<QKeySequence, QString> owners;
    for (const MenuItemSpec &item : MainMenuItems()) {
        // Items without a shortcut all hold the same empty key sequence and would be reported as
        // clashing with each other.
        if (item.shortcut.isEmpty())
            continue;
        EXPECT_FALSE(owners.contains(item.shortcut))
            << item.name.toStdString() << " " << owners.value(item.shortcut).toStdString();
        owners.insert(item.shortcut, item.name);
    }

    // This is the test's own copy of the registrations, so the factory given to F1 does not get
    // into the program's table.
    QList<WindowRegistration> built = ProgramWindows();
    for (WindowRegistration &registration : built)
        if (registration.key == u"F1")
            registration.create = [](TfrmMain &) -> QWidget * { return new QLabel; };
    EXPECT_TRUE(findItem(PopUpMenuItems(built), "mnuFastestSplits")->enabled);
}

TEST_F(PopUpCommandsTest, F1HidesAndShowsAFloatingFrameAndLeavesADockedOneUp)
{
    // On a floating frame the command is a toggle: the first press hides it and the second shows
    // it again.
    press("mnuFastestSplits");
    EXPECT_FALSE(frame("F1")->isVisible());
    press("mnuFastestSplits");
    EXPECT_TRUE(frame("F1")->isVisible());

    manager->placeFrame(*frame("F1"), DockSite::Host);
    manager->placeFrame(*frame("F2"), DockSite::Host);
    // With the host hidden, the first press has something to bring back. If a docked frame were
    // toggled like a floating one, the second press would hide it again, so the checks after two
    // presses tell the two behaviours apart.
    manager->host().hide();
    press("mnuFastestSplits");
    press("mnuFastestSplits");
    EXPECT_TRUE(manager->host().isVisible());
    EXPECT_EQ(manager->currentPage(DockSite::Host), frame("F1"));
    EXPECT_TRUE(frame("F1")->isDocked());
}

TEST_F(PopUpCommandsTest, UndockAllAndCloseAllLeaveDockedFramesAlone)
{
    // One frame goes to each dock site, so both commands are tried on the master and on the host,
    // while the other four frames stay floating.
    manager->placeFrame(*frame("F1"), DockSite::Master);
    manager->placeFrame(*frame("F2"), DockSite::Host);
    press("mnuCloseAllPopups");
    EXPECT_TRUE(frame("F1")->isDocked());
    EXPECT_TRUE(frame("F2")->isDocked());
    EXPECT_FALSE(frame("F3")->isVisible());
    EXPECT_FALSE(frame("frmLapChart")->isVisible());

    // Runs after the close command on purpose: F3 is floating but hidden by now, so the last check
    // shows that undocking does not bring hidden frames back.
    press("mnuUndockAll");
    EXPECT_FALSE(frame("F1")->isDocked());
    EXPECT_FALSE(frame("F2")->isDocked());
    // The frame returns to the floating rectangle set in the fixture, so docking must not
    // overwrite it.
    EXPECT_EQ(frame("F1")->geometry(), QRect(100, 100, 300, 200));
    EXPECT_FALSE(frame("F3")->isVisible()); // floating ones stay as they were
}

TEST_F(PopUpCommandsTest, TheWindowsListShowsOnlyVisibleFloatingWindowsWithoutFrm)
{
    manager->placeFrame(*frame("F1"), DockSite::Master);
    frame("F2")->hide();
    // Of these five only two are left: main is the window passed as second argument, F1 is docked
    // and F2 is hidden. F3 keeps its name, and frmLapChart loses its first three letters.
    QList<QWidget *> windows{&main, frame("F1"), frame("F2"), frame("F3"), frame("frmLapChart")};
    // The main window has to be visible here, so that its absence from the captions is not merely
    // due to being hidden.
    main.show();
    EXPECT_EQ(WindowsListCaptions(windows, &main),
              (QStringList{QStringLiteral("F3"), QStringLiteral("LapChart")}));
}

TEST_F(PopUpCommandsTest, TheDockingLockFollowsItsItem)
{
    EXPECT_TRUE(manager->locked());
    EXPECT_EQ(frame("F1")->manager(), manager);
    QAction *lock = main.menuItem(QStringLiteral("mnuDisableDocking"));
    // Triggered directly and not through press(), which would enable the item first. A disabled
    // action ignores trigger(), so this also shows that the item is enabled by itself.
    lock->trigger();
    EXPECT_FALSE(manager->locked());
    EXPECT_EQ(lock->text(), QStringLiteral("Docking Unlocked"));
    // The lock is checked by its effect as well as by its flag: the drop is accepted while
    // unlocked, and the drag out is refused once the lock is back.
    EXPECT_TRUE(manager->dropOnFrame(*frame("F1"), *frame("F2")));
    lock->trigger();
    EXPECT_TRUE(manager->locked());
    EXPECT_EQ(lock->text(), QStringLiteral("Docking Locked"));
    EXPECT_FALSE(manager->dragOut(*frame("F1")));
}

TEST_F(PopUpCommandsTest, TheWindowsMenuListsFloatingVisibleProgramWindows)
{
    manager->placeFrame(*frame("F1"), DockSite::Master);
    frame("F2")->hide();
    QMenu *windows = main.menu(QStringLiteral("mnuWindows"));
    // Filling the list twice shows that updateWindowsList replaces the old entries. If it only
    // appended, the second round would find eight captions instead of four.
    for (int opening = 0; opening < 2; ++opening) {
        main.updateWindowsList();
        QStringList captions;
        for (QAction *item : windows->actions())
            captions.append(item->text());
        // The expected order differs from the one in which the fixture registered the frames, so
        // registration order is not what sorts this menu. F1 is missing because it is docked, F2
        // because it is hidden.
        EXPECT_EQ(captions, (QStringList{QStringLiteral("LinearMap"), QStringLiteral("LapChart"),
                                         QStringLiteral("F3"), QStringLiteral("F4")}));
    }
}

// The menus' items by name, a separator as "-".
QStringList itemNames(const QMenu &menu)
{
    QStringList names;
    // Object names are compared and not captions, so rewording a caption does not disturb the
    // order check.
    for (const QAction *item : menu.actions())
        names << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
    return names;
}

// The PopUps menu in its order with its three separators; "Exit" ends the File menu, "Save CSV" heads its
// Save submenu and "Track Editor" follows "Quick Print".
TEST_F(PopUpCommandsTest, MenusKeepTheirOrder_Issue141)
{
    // The whole list is compared, so an item added, dropped or moved in this menu fails here until
    // the list is brought into line.
    EXPECT_EQ(itemNames(*main.menu(QStringLiteral("mnuPopUps"))), QStringList({"mnuPitWindows",
                                                                               "mnuFastestSplits",
                                                                               "mnuTrapSpeeds",
                                                                               "mnuPitStopAnalysis",
                                                                               "mnuLapTimes",
                                                                               "mnuFastestLaps",
                                                                               "mnuTimeCard",
                                                                               "mnuCompare2Laps",
                                                                               "mnuScoreboard",
                                                                               "mnuLapChart",
                                                                               "mnuRunningOrder",
                                                                               "mnuLineChart",
                                                                               "mnuLineAudit",
                                                                               "mnuStintReport",
                                                                               "mnuPitLaneMonitor",
                                                                               "mnuFlagTimes",
                                                                               "-",
                                                                               "mnuAddGraph",
                                                                               "mnuLapGraph",
                                                                               "mnuAddMap",
                                                                               "mnuLinearMap",
                                                                               "mnuBestSplitsMap",
                                                                               "mnuBestRollingLapMap",
                                                                               "mnuBestLapMap",
                                                                               "-",
                                                                               "mnuAddCustom",
                                                                               "mnuMapLegend",
                                                                               "mnuPostPitSettings",
                                                                               "-",
                                                                               "mnuWindowManager",
                                                                               "mnuUndockAll",
                                                                               "mnuCloseAllPopups"}));

    const QStringList file = itemNames(*main.menu(QStringLiteral("mnuFile")));
    EXPECT_EQ(file.last(), u"mnuExit");
    // indexOf gives -1 for a missing name, so a lost Track Editor fails too: the right side is at
    // least 0.
    EXPECT_EQ(file.indexOf(u"mnuTrackEditor"), file.indexOf(u"mnuQuickPrint") + 1);
    EXPECT_FALSE(file.contains(u"mnuSaveCSV"));
    EXPECT_EQ(itemNames(*main.menu(QStringLiteral("mnuSave"))).first(), u"mnuSaveCSV");
}

// A window almost off the desktop, chosen from the Windows menu, comes back onto it whole.
TEST_F(PopUpCommandsTest, AWindowChosenFromTheWindowsMenuComesWhollyOnTheDesktop_Issue141)
{
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    WindowFrame *lapTimes = frame("F3");
    // Puts the top-left corner 20 pixels in from the desktop's bottom right corner, so nearly all
    // of the 300 by 200 frame lies outside.
    lapTimes->move(desktop.right() - 20, desktop.bottom() - 20);
    main.updateWindowsList();
    QAction *item = nullptr;
    for (QAction *candidate : main.menu(QStringLiteral("mnuWindows"))->actions())
        if (candidate->text() == u"F3")
            item = candidate;
    ASSERT_TRUE(item);
    item->trigger();
    // frameGeometry includes the title bar and borders, so these must be on the desktop too, not
    // just the contents.
    EXPECT_TRUE(desktop.contains(lapTimes->frameGeometry())) << lapTimes->frameGeometry().x();

    // Larger than the desktop: its top-left corner comes onto it.
    EXPECT_EQ(WithinDesktop(QRect(-50, 900, 2000, 400), QRect(0, 0, 1280, 1024)), QRect(0, 624, 2000, 400));
    // A window that fits is only shifted: the right edge at 1500 is 220 too far, so x becomes 980,
    // and the top at -30 comes down to 0.
    EXPECT_EQ(WithinDesktop(QRect(1200, -30, 300, 200), QRect(0, 0, 1280, 1024)), QRect(980, 0, 300, 200));
}

TEST(ScoreboardSlot, ReusesTheFirstHiddenSlotElseAppends)
{
    QLabel first, second;
    first.show();
    second.show();
    // Both windows are in use, so the answer is the index after the last one, where a new window
    // would be appended.
    EXPECT_EQ(ScoreboardSlot({&first, &second}), 2);
    first.hide();
    EXPECT_EQ(ScoreboardSlot({&first, &second}), 0);
    // A null entry counts as free, just like a hidden window.
    EXPECT_EQ(ScoreboardSlot({nullptr, &second}), 0);
    EXPECT_EQ(ScoreboardSection(0), QStringLiteral("TimingWindow_0"));
}
