/*
 * Builds a real main window in each test and checks its menus: titles, captions, shortcuts,
 * checks, handlers and theme. Items and menus are found by object name through menuItem() and
 * menu(), and a click is imitated with trigger(). What the handlers change lies outside the
 * window, in model globals, colour globals and the application palette. It therefore outlives the
 * window, and the tests that change it put it back at their end.
 */
#include "mainwindow/MainMenu.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/ForcedMenuStates.h"
#include "mainwindow/TfrmMain.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <gtest/gtest.h>

TEST(MainMenu, TopLevelMenusAndBarItemsInOrder)
{
    TfrmMain window;
    QStringList titles;
    for (QAction *action : window.menuBar()->actions())
        titles.append(action->text());
    // The ampersand sits before the mnemonic letter, so "Win&dows" answers to Alt+D and leaves
    // Alt+W free. "Minimize" and "Docking Locked" have no ampersand and so no mnemonic.
    EXPECT_EQ(titles, (QStringList{"&File", "&PopUps", "Tele&metry", "&Layout", "&Options", "Win&dows",
                                   "Repl&ay", "&Help", "Minimize", "Docking Locked"}));
    // Popups hang in no menu bar; submenus in their menu.
    EXPECT_EQ(window.menu(QStringLiteral("ppmLiveSections"))->parent(), &window);
    EXPECT_EQ(window.menu(QStringLiteral("mnuNew"))->parent(), window.menu(QStringLiteral("mnuFile")));
}

// An item's Alt+letter key and a menu title's mnemonic on the same letter cancel each other: Alt+W opened
// nothing while the Windows menu was "&Windows" (issue 131).
TEST(MainMenu, AltKeysOfItemsReachTheirItems131)
{
    TfrmMain window;
    // Alt keys taken by the titles: "&File" gives Alt+F, while a title without an ampersand gives
    // an empty sequence and is left out.
    QSet<QKeySequence> mnemonics;
    for (QAction *title : window.menuBar()->actions())
        if (const QKeySequence mnemonic = QKeySequence::mnemonic(title->text()); !mnemonic.isEmpty())
            mnemonics.insert(mnemonic);
    // findChildren searches recursively, so items of submenus and popups owned by the window are
    // checked too.
    for (QAction *item : window.findChildren<QAction *>()) {
        if (item->shortcut().count() == 1 && item->shortcut()[0].keyboardModifiers() == Qt::AltModifier) {
            EXPECT_FALSE(mnemonics.contains(item->shortcut())) << item->objectName().toStdString();
        }
    }

    // Shortcuts with the default context fire only in the active window, so the window is shown
    // and activated before the key is sent.
    window.show();
    QApplication::setActiveWindow(&window);
    QKeyEvent altW(QEvent::KeyPress, Qt::Key_W, Qt::AltModifier, QStringLiteral("w"));
    QApplication::sendEvent(&window, &altW);
    QWidget *manager = window.programWindow(QStringLiteral("frmWindowManager"));
    // Stops the test before a null pointer is used in the next check.
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isVisible());
}

// A menu shows each caption once ("Create TimeCard table" stood twice in the File menu, issue 131).
TEST(MainMenu, NoMenuShowsACaptionTwice131)
{
    TfrmMain window;
    for (const QMenu *menu : window.findChildren<QMenu *>()) {
        QSet<QString> captions;
        for (const QAction *item : menu->actions()) {
            // Separators have no caption of their own and would count as duplicates of each other.
            // isVisible() is the item's own flag, so this works with the window never shown, and
            // two items may share a caption while only one of them is visible.
            if (item->isSeparator() || !item->isVisible())
                continue;
            EXPECT_FALSE(captions.contains(item->text()))
                << menu->objectName().toStdString() << ": " << item->text().toStdString();
            captions.insert(item->text());
        }
    }
}

TEST(MainMenu, ItemsCarryTheirNamesCaptionsShortcutsAndChecks)
{
    TfrmMain window;
    // Each row names the menu that holds the item directly, so mnuNewLogfile is looked for in
    // mnuNew and not in mnuFile. An empty shortcut means that the item must have none.
    const struct
    {
        const char *name;
        // Compared with the stored text, where "&&" stands for one ampersand on screen.
        const char *caption;
        const char *menu;
        QKeySequence shortcut;
        bool checkable;
        bool checked;
    } items[] = {
        {"mnuConnecttoTimingScoring", "Connect T&&S", "mnuFile", QKeySequence(Qt::SHIFT | Qt::Key_F10), true,
         false},
        {"mnuOdranBridge", "Odran Bridge", "mnuFile", QKeySequence(Qt::CTRL | Qt::Key_F10), false, false},
        {"mnuRelayServer", "Relay Server", "mnuFile", {}, true, false},
        {"mnuGetSession", "Get Session", "mnuFile", QKeySequence(Qt::CTRL | Qt::Key_G), false, false},
        {"mnuRefresh", "Refresh", "mnuFile", QKeySequence(Qt::Key_F5), false, false},
        {"mnuRefreshAll", "Refresh All", "mnuFile", QKeySequence(Qt::CTRL | Qt::Key_F5), false, false},
        {"mnuNewLogfile", "Logfile", "mnuNew", {}, false, false},
        {"mnuFilterSession", "Filter Session", "mnuOptions", {}, false, false},
        {"mnuShowMinutes", "m:ss.nnn", "mnuOptions", {}, true, true},
        {"mnuHideTrackmap", "Hide Trackmap", "mnuLayout", {}, true, false},
        {"mnuDisableDB", "Disable DB", "mnuReplay", {}, true, false},
        {"mnuInsertMessage", "Insert Message", "mnuHelp", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), false,
         false},
        {"mnuHideColumn", "Hide Column", "ppmLiveSections", {}, false, false},
    };
    for (const auto &item : items) {
        SCOPED_TRACE(item.name);
        QAction *action = window.menuItem(QString::fromLatin1(item.name));
        // A missing item ends the whole test here, so the rows after it are not checked.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_TRUE(window.menu(QString::fromLatin1(item.menu))->actions().contains(action));
        EXPECT_EQ(action->shortcut(), item.shortcut);
        EXPECT_EQ(action->isCheckable(), item.checkable);
        EXPECT_EQ(action->isChecked(), item.checked);
    }
    // It starts disabled, and trigger() does nothing on a disabled action.
    EXPECT_FALSE(window.menuItem(QStringLiteral("mnuDisableDB"))->isEnabled());
}

TEST(MainMenu, RadioItemsExcludeEachOtherAndHandlersRunOnClick)
{
    TfrmMain window;
    // trigger() toggles the item and emits triggered as a click would; setChecked() would emit
    // only toggled.
    window.menuItem(QStringLiteral("mnuDistanceRace"))->trigger();
    EXPECT_FALSE(window.isChecked(QStringLiteral("mnuTimeDistanceRace")));
    EXPECT_TRUE(window.isChecked(QStringLiteral("mnuDistanceRace")));

    // Starts from a fresh model, so the car appended below is the one at index 0.
    ResetModelGlobals();
    TCompetitorInfo car;
    car.Status = QStringLiteral("Active");
    LiveCompetitors.append(car);
    window.menuItem(QStringLiteral("mnuHideAllCars"))->trigger();
    // A hidden car keeps its status text, wrapped in parentheses.
    EXPECT_EQ(LiveCompetitors[0].Status, QStringLiteral("(Active)"));

    QAction *disableDB = window.menuItem(QStringLiteral("mnuDisableDB"));
    // Without this both trigger() calls below would be ignored, as the item starts disabled.
    disableDB->setEnabled(true);
    disableDB->trigger();
    // The global is the reverse of the check: item checked, no writing.
    EXPECT_FALSE(WriteToDatabase);
    disableDB->trigger();
    EXPECT_TRUE(WriteToDatabase);
    ResetModelGlobals();
}

TEST(ForcedMenuStates, AppliedByNameWithoutHandlersAndUnknownNamesSkipped)
{
    TfrmMain window;
    QAction *docking = window.menuItem(QStringLiteral("mnuDisableDocking"));
    // Both items are first put in the state opposite to the forced one, so the checks below fail
    // if nothing is applied.
    docking->setChecked(false);
    QAction *disableDB = window.menuItem(QStringLiteral("mnuDisableDB"));
    disableDB->setChecked(true);
    int handlerRuns = 0;
    // toggled normally fires on any change of the check, by code as well as by click. A count of 0
    // after the check went from true to false shows that the states are applied with signals held
    // back.
    QObject::connect(disableDB, &QAction::toggled, [&handlerRuns] { ++handlerRuns; });

    // The extra entry names no item of the menus; it has to be passed over without disturbing the
    // others.
    ApplyForcedMenuStates(window.menus(),
                          ForcedMenuStates() +
                              QList<ForcedMenuState>{{QStringLiteral("mnuNoSuchItem"), false, false, true}});
    EXPECT_TRUE(docking->isChecked());
    EXPECT_FALSE(disableDB->isChecked());
    EXPECT_EQ(handlerRuns, 0);
    EXPECT_FALSE(window.menuItem(QStringLiteral("mnuUrvoWebSocket"))->isVisible());
    EXPECT_FALSE(window.menuItem(QStringLiteral("mnuTest"))->isVisible()); // a submenu's own item
    const QAction *combineQ = window.menuItem(QStringLiteral("mnuCombineQ"));
    EXPECT_TRUE(combineQ->isVisible() && combineQ->isEnabled() && combineQ->isChecked());
    EXPECT_TRUE(window.menuItem(QStringLiteral("mnuOdranBridge"))->isVisible());
}

TEST(MainMenu, DarkThemeSetsGridColoursAndBrightensTheChartColoursOnce)
{
    TfrmMain window;
    QAction *dark = window.menuItem(QStringLiteral("mnuDarkTheme"));
    // Sets the light look first, so the colour kept in "light" is the unbrightened one.
    window.applyTheme();
    // 12632256 is 0xC0C0C0 and 8421504 is 0x808080, both greys with equal channels.
    EXPECT_EQ(ShadedRowColor, 12632256);
    EXPECT_EQ(TitleColor, 8421504);
    const int32_t light = GraphColors[0];

    dark->trigger(); // the switch's own dark shading; start-up's dark look keeps a lighter one
    EXPECT_EQ(ShadedRowColor, 2105376);
    EXPECT_EQ(TitleColor, 0);
    EXPECT_EQ(GraphColors[0], BrightenColorByPercent(light, 50));
    // Brightening must start from the light colour, not from the current one; otherwise each
    // further call would lighten the chart by another 50 percent.
    window.applyTheme(); // again: no second brightening
    EXPECT_EQ(GraphColors[0], BrightenColorByPercent(light, 50));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));

    dark->trigger();
    // The exact light value has to return, which also leaves the colours and the application-wide
    // palette light for later tests.
    EXPECT_EQ(GraphColors[0], light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::white));
}
