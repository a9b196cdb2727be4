/*
 * Runs analysis windows against a real main window and its dock manager, and checks how they are
 * made, saved, docked, refreshed, coloured, sized and closed. The tests use a probe window that
 * counts its refreshes and session clearings, so a test acts on it and then reads the counters.
 * Most refreshes are driven by the program-wide display notice: a window on screen refreshes at
 * once, while a hidden one is marked stale and catches up when it is shown. Settings pass through
 * an ini section that one window writes, or a test spells out, and another window loads. Windows
 * have to be adopted by the dock manager before a test places them.
 */
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TfrmDockHost.h"
#include "mainwindow/frame/ProbeWindow.h"
#include "platform/TextLog.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Reads the menu table afresh on each call, so it can be asked before and after routines are
// installed. A name that is not in the table counts as disabled.
bool itemEnabled(const char *name)
{
    for (const MenuItemSpec &item : PopUpMenuItems())
        if (item.name == QLatin1String(name))
            return item.enabled;
    return false;
}

// The bounding rectangle of all screens. It starts from a null rectangle, which a union ignores,
// so the first screen's geometry is taken as it is.
QRect desktop()
{
    QRect all;
    for (const QScreen *screen : QGuiApplication::screens())
        all |= screen->geometry();
    return all;
}

// The main window shown over a temporary settings folder; test windows are placed by its dock manager.
class AnalysisWindowTest : public ::testing::Test
{
protected:
    AnalysisWindowTest() { main.show(); }

    // Makes a window that is still hidden, floating at (100, 100) with 300 x 200. The fixture owns
    // it; the returned pointer stays good when the vector grows, because only the unique_ptr is
    // moved. The same key may be used for several windows, which lets one load what another saved.
    ProbeWindow *window(const QString &key, const AnalysisTraits &traits = ProbeWindow::probeTraits())
    {
        auto &made = windows.emplace_back(std::make_unique<ProbeWindow>(key, traits));
        made->setFloatingRect(QRect(100, 100, 300, 200));
        manager.adopt(*made);
        return made.get();
    }

    // Loads the section "frmProbe" holding the keys of `text` ("Docked=1;DockSite=pgMain").
    void load(ProbeWindow *probe, const QString &text)
    {
        IniFile file(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
        for (const QString &line : text.split(u';')) {
            const QStringList pair = line.split(u'=');
            // A key with nothing after its "=", or without one, is written with an empty value;
            // value(1) does not fail on a short list as an index would.
            file.writeString(QStringLiteral("frmProbe"), pair[0], pair.value(1));
        }
        probe->LoadSettings(file, QStringLiteral("frmProbe"));
    }

    // The order of these members matters: the settings folder has to exist before the main window
    // is built, and the windows, declared last, are destroyed first, while the main window and its
    // dock manager are still there.
    MainSettingsFolder folder;
    TfrmMain main;
    DockManager &manager = main.dockManager();
    std::vector<std::unique_ptr<ProbeWindow>> windows;
};

} // namespace

// The window table's row gets the window's routines: the PopUps item enables and makes the window on
// its first use, shown and refreshed, placed by the main window's dock manager.
TEST(AnalysisWindowInstallTest, InstalledRoutinesEnableThePopUpsItemAndMakeTheWindow)
{
    MainSettingsFolder folder;
    ASSERT_FALSE(itemEnabled("mnuFlagTimes"));
    const RoutinesInstalled installed(QStringLiteral("frmFlagTimes"),
                                      AnalysisWindowRoutines<ProbeWindow>(QStringLiteral("frmFlagTimes")));
    EXPECT_TRUE(itemEnabled("mnuFlagTimes"));

    TfrmMain main;
    main.show();
    QAction *item = main.menuItem(QStringLiteral("mnuFlagTimes"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // The test takes the window over. Being declared after main, the pointer deletes it before the
    // main window goes.
    std::unique_ptr<ProbeWindow> made(
        dynamic_cast<ProbeWindow *>(main.programWindow(QStringLiteral("frmFlagTimes"))));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->refreshes, 1);
    EXPECT_EQ(made->manager(), &main.dockManager());
    // The item works as a switch: a second click on a visible window hides it.
    item->trigger();
    EXPECT_FALSE(made->isVisible());
}

TEST_F(AnalysisWindowTest, SettingsComeBackFloatingAndDocked)
{
    ProbeWindow *saved = window(QStringLiteral("frmProbe"));
    saved->setFloatingRect(QRect(120, 80, 400, 300));
    saved->show();
    saved->item(QStringLiteral("mnuShowAll"))->setChecked(true);
    saved->note = QStringLiteral("kept");
    IniFile file(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    saved->SaveSettings(file, QStringLiteral("frmProbe"));

    // A second window with the same key reads the section, so what it shows can only have come
    // from the settings and not from state left in the first.
    ProbeWindow *loaded = window(QStringLiteral("frmProbe"));
    loaded->LoadSettings(file, QStringLiteral("frmProbe"));
    EXPECT_FALSE(loaded->isDocked());
    EXPECT_EQ(loaded->floatingRect(), QRect(120, 80, 400, 300));
    EXPECT_TRUE(loaded->item(QStringLiteral("mnuShowAll"))->isChecked());
    EXPECT_EQ(loaded->note, QStringLiteral("kept"));

    // The same section is now written over by a docked window, and the window that floated after
    // the first load has to move into the site it names.
    manager.placeFrame(*saved, DockSite::Main);
    saved->SaveSettings(file, QStringLiteral("frmProbe"));
    EXPECT_EQ(file.readString(QStringLiteral("frmProbe"), QStringLiteral("DockSite")),
              QStringLiteral("pgMain"));
    loaded->LoadSettings(file, QStringLiteral("frmProbe"));
    EXPECT_EQ(loaded->dockSite(), DockSite::Main);
    EXPECT_TRUE(loaded->isVisible());
}

TEST_F(AnalysisWindowTest, ADockedSectionDocksWhereItSaysOrBesideTheMainPage)
{
    // An empty name, an unknown one and "pnlRightSide" all end at Master; "pgMain" and
    // "pgPageControl" lead to a site of their own.
    const struct
    {
        const char *dockSite;
        DockSite expected;
    } cases[] = {
        {"", DockSite::Master},     {"pgNowhere", DockSite::Master},   {"pnlRightSide", DockSite::Master},
        {"pgMain", DockSite::Main}, {"pgPageControl", DockSite::Host},
    };
    for (const auto &c : cases) {
        ProbeWindow *probe = window(QStringLiteral("frmProbe"));
        load(probe, QStringLiteral("Docked=1;DockSite=") + QLatin1String(c.dockSite));
        EXPECT_EQ(probe->dockSite(), c.expected) << c.dockSite;
    }
}

TEST_F(AnalysisWindowTest, FloatingBoundsComeBackOnTheDesktop)
{
    ProbeWindow *probe = window(QStringLiteral("frmProbe"));
    load(probe, QStringLiteral("Docked=0;Left=5000;Top=-50;Width=400;Height=300"));
    // Bounds off the desktop are pushed back in with their size kept. QRect::right() is the last
    // pixel inside, hence the + 1: on a desktop 1920 wide starting at 0 the left edge becomes 1919
    // + 1 - 400 = 1520. The test relies on the screens ending before x = 5400 and not starting
    // above y = -50.
    EXPECT_EQ(probe->floatingRect(), QRect(desktop().right() + 1 - 400, desktop().top(), 400, 300));
}

TEST_F(AnalysisWindowTest, SavedVisibilityAppliesAsTheTraitsSay)
{
    using Restore = AnalysisTraits::RestoreVisible;
    const struct
    {
        Restore restore;
        bool docked; // docked when the section is loaded
        const char *visible;
        bool shown;
    } cases[] = {
        {Restore::WhenDocked, false, "1", false}, // a floating window keeps its visibility
        {Restore::WhenDocked, true, "1", true},   // taken out of its site: as saved
        {Restore::WhenDocked, true, "0", false},  {Restore::Always, false, "1", true},
        {Restore::Always, false, "0", false},
    };
    for (const auto &c : cases) {
        AnalysisTraits traits = ProbeWindow::probeTraits();
        traits.restoreVisible = c.restore;
        ProbeWindow *probe = window(QStringLiteral("frmProbe"), traits);
        if (c.docked)
            manager.placeFrame(*probe, DockSite::Master);
        // Every case loads a floating section, so a docked window is first taken out of its site
        // and its visibility is decided after that.
        load(probe, QStringLiteral("Docked=0;Visible=") + QLatin1String(c.visible));
        EXPECT_FALSE(probe->isDocked());
        EXPECT_EQ(probe->isVisible(), c.shown) << int(c.restore) << c.docked << c.visible;
    }
}

TEST_F(AnalysisWindowTest, AHiddenWindowCatchesUpOnceWhenShownAndUnrelatedNoticesPass)
{
    ProbeWindow *probe = window(QStringLiteral("frmProbe"));
    // The window is hidden, so two notices leave one stale mark and no refresh; showing it then
    // refreshes once, not twice.
    Q_EMIT DisplayNotice::program().changed(DisplayChange::ChartWindows);
    Q_EMIT DisplayNotice::program().changed(DisplayChange::ChartWindows | DisplayChange::Caption);
    EXPECT_EQ(probe->refreshes, 0);
    EXPECT_TRUE(probe->isStale());
    probe->show();
    EXPECT_EQ(probe->refreshes, 1);

    // Neither flag is in the probe's refreshOn, which holds ChartWindows alone, so the window does
    // not even become stale.
    Q_EMIT DisplayNotice::program().changed(DisplayChange::Caption | DisplayChange::Scoreboard);
    EXPECT_EQ(probe->refreshes, 1);
    EXPECT_FALSE(probe->isStale());
    Q_EMIT DisplayNotice::program().changed(DisplayChange::ChartWindows);
    EXPECT_EQ(probe->refreshes, 2);
}

TEST_F(AnalysisWindowTest, ADockedWindowBehindATabWaitsForItsTab)
{
    ProbeWindow *behind = window(QStringLiteral("frmBehind"));
    ProbeWindow *front = window(QStringLiteral("frmFront"));
    manager.placeFrame(*behind, DockSite::Master);
    // The window placed last is the one in front; the first stays docked behind its tab.
    manager.placeFrame(*front, DockSite::Master);
    QCoreApplication::processEvents();
    // Docking may already have refreshed the windows, so the test compares with the counts at this
    // point and not with zero.
    const int frontBefore = front->refreshes;
    const int behindBefore = behind->refreshes;

    Q_EMIT DisplayNotice::program().changed(DisplayChange::ChartWindows);
    EXPECT_EQ(front->refreshes, frontBefore + 1);
    EXPECT_EQ(behind->refreshes, behindBefore);
    EXPECT_TRUE(behind->isStale());

    behind->raise();
    // The change of tab has to be worked through before the counters are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(behind->refreshes, behindBefore + 1);
    EXPECT_FALSE(behind->isStale());
}

TEST_F(AnalysisWindowTest, ARefreshThatThrowsIsLoggedAndTheWindowKeepsItsContent)
{
    ProbeWindow *probe = window(QStringLiteral("frmProbe"));
    probe->show();
    ASSERT_EQ(probe->label->text(), QStringLiteral("1"));
    // The probe throws before it raises its counter or touches its label, so a failed refresh
    // leaves "1" in place and the next good one writes "2".
    probe->failing = true;
    // Emptied first, so that the last line looked at below can only come from this refresh.
    LogFile().clearRecentLines();
    Q_EMIT DisplayNotice::program().changed(DisplayChange::ChartWindows);
    EXPECT_EQ(probe->label->text(), QStringLiteral("1"));
    ASSERT_FALSE(LogFile().recentLines().isEmpty());
    EXPECT_TRUE(LogFile().recentLines().last().startsWith(QStringLiteral("*** Error in frmProbe")))
        << LogFile().recentLines().last().toStdString();

    probe->failing = false;
    probe->item(QStringLiteral("mnuShowAll"))->trigger(); // a check item's click refreshes
    EXPECT_EQ(probe->label->text(), QStringLiteral("2"));
}

TEST_F(AnalysisWindowTest, TheDetachSwitchGivesDetachableWindowsATaskbarEntryOfTheirOwn)
{
    // The switch counts as the first argument, with or without its dash and in lower case only:
    // "-Detach" is not taken, nor is "detach" in second place. A window whose traits are not
    // detachable stays a tool window even with the switch.
    const struct
    {
        QStringList commandLine;
        bool detachable;
        Qt::WindowType floating;
    } cases[] = {
        {{"pellumo", "-detach"}, true, Qt::Window},
        {{"pellumo", "detach"}, true, Qt::Window},
        {{"pellumo", "-Detach"}, true, Qt::Tool},
        {{"pellumo", "-x", "detach"}, true, Qt::Tool},
        {{"pellumo"}, true, Qt::Tool},
        {{"pellumo", "-detach"}, false, Qt::Tool},
    };
    for (const auto &c : cases) {
        AnalysisTraits traits = ProbeWindow::probeTraits();
        traits.detachable = c.detachable;
        main.CommandLine = c.commandLine;
        auto *probe = static_cast<ProbeWindow *>(
            CreateAnalysisWindow(main, new ProbeWindow(QStringLiteral("frmProbe"), traits)));
        // The fixture takes ownership here, as this window was made with new and not through
        // window().
        windows.emplace_back(probe);
        EXPECT_EQ(probe->windowType(), c.floating) << c.commandLine.join(u' ').toStdString();
        // The program floats it back as the same kind of window.
        manager.placeFrame(*probe, DockSite::Master);
        probe->Undock();
        EXPECT_EQ(probe->windowType(), c.floating) << c.commandLine.join(u' ').toStdString();
    }
}

TEST_F(AnalysisWindowTest, ASessionClearingReachesTheWindows)
{
    ProbeWindow *shown = window(QStringLiteral("frmShown"));
    ProbeWindow *hidden = window(QStringLiteral("frmHidden"));
    shown->show();
    main.sessionCleared();
    EXPECT_EQ(shown->clearings, 1);
    EXPECT_EQ(hidden->clearings, 1);
    // One refresh came from show() and one from the clearing. The hidden window is told of the
    // clearing as well, but only becomes stale.
    EXPECT_EQ(shown->refreshes, 2);
    EXPECT_TRUE(hidden->isStale());
}

TEST_F(AnalysisWindowTest, TheCloseItemFollowsTheTraits)
{
    using Close = AnalysisTraits::Close;
    // The one case that stays open is a docked window with HideWhenFloating. Hiding does not
    // undock: a docked window is still docked after its close item.
    const struct
    {
        Close close;
        bool docked;
        bool hidden;
    } cases[] = {
        {Close::HideWhenFloating, false, true},
        {Close::HideWhenFloating, true, false},
        {Close::HideAndFocusMain, false, true},
        {Close::HideAndFocusMain, true, true},
        {Close::Close, false, true},
        {Close::Close, true, true},
    };
    for (const auto &c : cases) {
        AnalysisTraits traits = ProbeWindow::probeTraits();
        traits.close = c.close;
        ProbeWindow *probe = window(QStringLiteral("frmProbe"), traits);
        probe->show();
        if (c.docked)
            manager.placeFrame(*probe, DockSite::Host);
        probe->closeWindow();
        EXPECT_EQ(probe->isHidden(), c.hidden) << int(c.close) << c.docked;
        EXPECT_EQ(probe->isDocked(), c.docked);
    }
}

// Every refresh gives a window the main window's colour, floating too, unless its traits keep the program's;
// a new colour of the main window reaches it at its next refresh.
TEST_F(AnalysisWindowTest, ARefreshTakesTheMainWindowsColour_Issue140)
{
    // Changes the Window role alone, on a copy of the main window's palette. By default Qt hands a
    // palette down to child widgets but not to other top-level windows, so a floating window gets
    // the colour through its refresh.
    const auto paint = [this](const QColor &color) {
        QPalette palette = main.palette();
        palette.setColor(QPalette::Window, color);
        main.setPalette(palette);
    };
    // The colour is set before the windows are shown, because showing them brings their first
    // refresh.
    paint(QColor(0, 0, 128));
    ProbeWindow *floating = window(QStringLiteral("frmProbe"));
    floating->show();
    AnalysisTraits keeping = ProbeWindow::probeTraits();
    keeping.takesMainColor = false;
    ProbeWindow *kept = window(QStringLiteral("frmKept"), keeping);
    kept->show();
    EXPECT_EQ(floating->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_NE(kept->palette().color(QPalette::Window), QColor(0, 0, 128));

    paint(QColor(255, 255, 0));
    floating->refreshNow();
    EXPECT_EQ(floating->palette().color(QPalette::Window), QColor(255, 255, 0));
}

// A floating window the user has never sized opens large enough to show its grid (the lap times window
// opened at its design size of 431 x 217); one whose size came from the settings keeps that size.
TEST_F(AnalysisWindowTest, AWindowNeverSizedGrowsToShowItsGrid_Issue141)
{
    // Eight columns of 60 make 480 pixels, more than the 300 x 200 that window() gives, so the
    // grid cannot fit unless the window grows.
    const auto gridWindow = [&](const QString &key) {
        ProbeWindow *probe = window(key);
        auto *grid = new QTableWidget(10, 8);
        for (int column = 0; column < 8; ++column)
            grid->setColumnWidth(column, 60);
        probe->setWidget(grid);
        return std::pair(probe, grid);
    };
    const auto [fresh, freshGrid] = gridWindow(QStringLiteral("frmFresh"));
    fresh->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The viewport is at least as large as all columns and rows together, so nothing has to be
    // scrolled.
    EXPECT_GE(freshGrid->viewport()->width(), freshGrid->horizontalHeader()->length());
    EXPECT_GE(freshGrid->viewport()->height(), freshGrid->verticalHeader()->length());
    const QSize grown = fresh->size();
    // Stands for the user making the window smaller: showing it again must not grow it a second
    // time.
    fresh->hide();
    fresh->resize(300, 200);
    fresh->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh->size(), QSize(300, 200)) << "grown once only, then as the user leaves it";

    const auto [placed, placedGrid] = gridWindow(QStringLiteral("frmProbe"));
    // The section holds the very size the window already has. What differs from the first window
    // is that this size was loaded from settings, and that alone keeps it from growing.
    load(placed, QStringLiteral("Left=100;Top=100;Width=300;Height=200"));
    placed->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(placed->size(), QSize(300, 200));
    // The window is wider than its columns, 8 * 60 = 480, as the row header and the frame need
    // room too.
    EXPECT_GT(grown.width(), 8 * 60);
}
