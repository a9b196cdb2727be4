/*
 * Moves window frames between the docking sites of a real main window and checks where they end
 * up, which tabs and windows show, and what is saved. The fixture shows a main window with a
 * DockManager and makes floating frames that the manager adopts. Frames move in two ways: by the
 * user's drops and drags, which the lock can refuse, and by placeFrame, floatFrame and undockAll,
 * which work while locked. The manager starts locked, so tests that expect a drop to succeed
 * unlock it first. The host window is also tested alone, with its settings file.
 */
#include "mainwindow/DockManager.h"

#include "mainwindow/TfrmDockHost.h"
#include "common/DataFolder.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A frame that counts the times the window itself went hidden.
class HideCountingFrame : public WindowFrame
{
public:
    using WindowFrame::WindowFrame;
    int hides = 0;

protected:
    void windowHidden() override { ++hides; }
};

class DockManagerTest : public ::testing::Test
{
protected:
    DockManagerTest()
    {
        master.setObjectName(QStringLiteral("frmMain"));
        master.setCentralWidget(new QLabel(QStringLiteral("results")));
        master.resize(1000, 700);
        manager = new DockManager(master);
        master.show();
    }

    // A floating frame at its own place, adopted by the manager.
    HideCountingFrame *frame(const char *key, QRect rect = QRect(100, 100, 300, 200))
    {
        // This reference into the vector holds only until the next frame is made, so callers get
        // the frame's own pointer instead.
        auto &made = frames.emplace_back(
            std::make_unique<HideCountingFrame>(QString::fromLatin1(key), QString::fromLatin1(key)));
        made->setWidget(new QLabel(QString::fromLatin1(key)));
        made->setFloatingRect(rect);
        made->show();
        manager->adopt(*made);
        return made.get();
    }

    QMainWindow master;
    DockManager *manager;
    // Each frame is allocated on its own, so the pointers held by the tests stay valid while the
    // vector grows. Declared last, the vector is destroyed first: a frame still docked leaves its
    // Qt parent before the main window deletes its children, and is not deleted twice.
    std::vector<std::unique_ptr<HideCountingFrame>> frames;
};

} // namespace

TEST_F(DockManagerTest, TheLockRefusesEveryDropAndDragOfTheUser)
{
    WindowFrame *f1 = frame("F1");
    WindowFrame *f2 = frame("F2");
    ASSERT_TRUE(manager->locked());
    EXPECT_FALSE(manager->dropOnFrame(*f1, *f2));
    EXPECT_FALSE(manager->dropOnSite(*f1, DockSite::Master));
    EXPECT_FALSE(manager->acceptsDragOverHost());
    EXPECT_FALSE(f1->isDocked());
    EXPECT_FALSE(f2->isDocked());

    // placeFrame is not held back by the lock, which gives the locked dragOut below a docked frame
    // to refuse.
    manager->placeFrame(*f1, DockSite::Host);
    EXPECT_FALSE(manager->dragOut(*f1));
    EXPECT_EQ(f1->dockSite(), DockSite::Host);

    manager->setLocked(false);
    EXPECT_TRUE(manager->acceptsDragOverHost());
    EXPECT_TRUE(manager->dragOut(*f1));
    EXPECT_FALSE(f1->isDocked());
}

TEST_F(DockManagerTest, DroppingOnAFloatingFrameDocksBothIntoTheHost)
{
    manager->setLocked(false);
    WindowFrame *f1 = frame("F1", QRect(200, 150, 320, 240));
    WindowFrame *f2 = frame("F2");
    WindowFrame *f3 = frame("F3", QRect(10, 10, 500, 400));
    WindowFrame *f4 = frame("F4");

    // The first argument is the frame dropped on, the second the one dropped. The host takes the
    // rectangle of the first, 320 by 240 at (200, 150), and the dropped frame becomes the second
    // and current page.
    ASSERT_TRUE(manager->dropOnFrame(*f1, *f2));
    EXPECT_EQ(manager->pages(DockSite::Host), (QList<WindowFrame *>{f1, f2}));
    EXPECT_TRUE(manager->host().isVisible());
    EXPECT_EQ(manager->host().geometry(), QRect(200, 150, 320, 240));
    EXPECT_EQ(manager->currentPage(DockSite::Host), f2);

    // Dropping on a docked frame does nothing; a later pair leaves the host's bounds alone.
    EXPECT_FALSE(manager->dropOnFrame(*f1, *f3));
    EXPECT_FALSE(f3->isDocked());
    ASSERT_TRUE(manager->dropOnFrame(*f3, *f4));
    EXPECT_EQ(manager->host().geometry(), QRect(200, 150, 320, 240));
    EXPECT_EQ(manager->pages(DockSite::Host).size(), 4);
}

TEST_F(DockManagerTest, TheHostHidesWhenItsLastPageLeaves)
{
    manager->setLocked(false);
    WindowFrame *f1 = frame("F1");
    WindowFrame *f2 = frame("F2");
    ASSERT_TRUE(manager->dropOnFrame(*f1, *f2));

    // The current page leaves first: the host stays up for the remaining page and makes it
    // current.
    EXPECT_TRUE(manager->dragOut(*f2));
    EXPECT_TRUE(manager->host().isVisible());
    EXPECT_EQ(manager->currentPage(DockSite::Host), f1);
    EXPECT_TRUE(manager->dragOut(*f1));
    EXPECT_FALSE(manager->host().isVisible());
    EXPECT_TRUE(f1->isVisible());
    EXPECT_TRUE(f1->isWindow());
}

TEST_F(DockManagerTest, OnlyTheLinearMapDocksOnTheRightSide)
{
    manager->setLocked(false);
    WindowFrame *f1 = frame("F1");
    // Apart from its rectangle, only its name sets this frame apart from F1; nothing else here
    // tells the manager that it is the linear map.
    WindowFrame *linearMap = frame("frmLinearMap", QRect(100, 100, 240, 300));
    EXPECT_FALSE(manager->dropOnSite(*f1, DockSite::RightSide));
    EXPECT_TRUE(manager->dropOnSite(*linearMap, DockSite::RightSide));
    EXPECT_EQ(linearMap->dockSite(), DockSite::RightSide);
    EXPECT_EQ(master.dockWidgetArea(linearMap), Qt::RightDockWidgetArea);
    // The width comes from the frame's floating rectangle, which is 240 wide.
    EXPECT_EQ(manager->linearMapDockWidth(), 240);

    // Its undock is allowed even while locked.
    manager->setLocked(true);
    // The same call on a frame in the host is refused while locked, as the first test shows.
    EXPECT_TRUE(manager->dragOut(*linearMap));
}

TEST_F(DockManagerTest, TheMainTabShowsWithASecondPageAndMainIsActiveAfterTheLastUndock)
{
    manager->setLocked(false);
    EXPECT_FALSE(manager->mainTabShown());
    // With nothing docked, the main dock still counts as the current page of this site, though it
    // has no tab.
    EXPECT_EQ(manager->currentPage(DockSite::Master), &manager->mainDock());

    WindowFrame *f1 = frame("F1");
    WindowFrame *f2 = frame("F2");
    ASSERT_TRUE(manager->dropOnSite(*f1, DockSite::Master));
    ASSERT_TRUE(manager->dropOnSite(*f2, DockSite::Master));
    EXPECT_TRUE(manager->mainTabShown());
    // Qt leaves the dock that is asked about out of this list, so 2 means three tabs with the main
    // one.
    EXPECT_EQ(master.tabifiedDockWidgets(&manager->mainDock()).size(), 2);
    EXPECT_EQ(manager->currentPage(DockSite::Master), f2);

    manager->dragOut(*f2);
    manager->dragOut(*f1);
    EXPECT_FALSE(manager->mainTabShown());
    EXPECT_EQ(manager->currentPage(DockSite::Master), &manager->mainDock());
}

// Issue 161: the tabs along the left of the Main page show every caption whole, however many windows dock
// beside Live Sections.
TEST_F(DockManagerTest, TheTabsBesideLiveSectionsShowEveryCaptionWhole_Issue161)
{
    for (const char *caption : {"Telemetry Table", "Pit Windows", "Driver Performance Report", "Lap Times"})
        manager->placeFrame(*frame(caption), DockSite::Main);
    // Layout requests arrive as posted events, so the tabs can be measured only after these have
    // run.
    QCoreApplication::processEvents();
    int tabs = 0;
    for (const QTabBar *bar : manager->mainPage().findChildren<QTabBar *>()) {
        // A bar that is not shown would add its tabs to the count checked at the end.
        if (!bar->isVisible())
            continue;
        for (int i = 0; i < bar->count(); ++i, ++tabs) {
            // The tabs stand on their side: a caption runs along a tab's height.
            const int length = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
            EXPECT_GE(bar->tabRect(i).height(), length) << bar->tabText(i).toStdString();
        }
    }
    // The four frames placed above and Live Sections itself. The count also keeps the test from
    // passing when no visible bar was found and nothing was measured.
    EXPECT_EQ(tabs, 5);
}

TEST_F(DockManagerTest, UndockAllFloatsDockedFramesAtTheirRectanglesAndLeavesFloatingOnes)
{
    WindowFrame *f1 = frame("F1", QRect(40, 50, 300, 200));
    WindowFrame *f2 = frame("F2", QRect(600, 60, 310, 210));
    WindowFrame *f3 = frame("F3", QRect(700, 500, 200, 100));
    manager->placeFrame(*f1, DockSite::Master);
    manager->placeFrame(*f2, DockSite::Main);
    // The move takes f3 away from the rectangle it was made with, so the last check can tell a
    // frame left alone from one put back to (700, 500).
    f3->move(720, 510);
    const QRect floating = f3->geometry();

    // The null entry must be passed over, as for a window that has not been made.
    manager->undockAll({f1, f2, f3, nullptr});
    for (WindowFrame *f : {f1, f2, f3}) {
        EXPECT_FALSE(f->isDocked()) << f->key().toStdString();
        EXPECT_TRUE(f->isWindow()) << f->key().toStdString();
        EXPECT_TRUE(f->isVisible()) << f->key().toStdString();
    }
    EXPECT_EQ(f1->geometry(), QRect(40, 50, 300, 200));
    EXPECT_EQ(f2->geometry(), QRect(600, 60, 310, 210));
    EXPECT_EQ(f3->geometry(), floating);
}

TEST_F(DockManagerTest, ShowOrToggleHidesAndShowsFloatingFramesAndBringsUpDockedOnes)
{
    WindowFrame *f1 = frame("F1");
    manager->showOrToggle(f1);
    EXPECT_FALSE(f1->isVisible());
    manager->showOrToggle(f1);
    EXPECT_TRUE(f1->isVisible());

    // Qt still reports a minimised window as visible, so a toggle by isVisible alone would hide
    // it; the press has to restore it instead.
    f1->showMinimized();
    manager->showOrToggle(f1);
    EXPECT_TRUE(f1->isVisible());
    EXPECT_FALSE(f1->isMinimized());

    manager->showOrToggle(nullptr); // a window not made yet: nothing

    // Docked as the hidden tab of a hidden host: the tab and the host come up, and stay up.
    WindowFrame *f2 = frame("F2");
    manager->placeFrame(*f1, DockSite::Host);
    manager->placeFrame(*f2, DockSite::Host);
    manager->host().hide();
    ASSERT_EQ(manager->currentPage(DockSite::Host), f2);
    for (int press = 0; press < 2; ++press) {
        manager->showOrToggle(f1);
        EXPECT_TRUE(manager->host().isVisible());
        EXPECT_EQ(manager->currentPage(DockSite::Host), f1);
        EXPECT_EQ(f1->dockSite(), DockSite::Host);
    }

    // On the right-side panel it toggles like a floating frame.
    WindowFrame *linearMap = frame("frmLinearMap");
    manager->placeFrame(*linearMap, DockSite::RightSide);
    manager->showOrToggle(linearMap);
    EXPECT_FALSE(linearMap->isVisible());
    manager->showOrToggle(linearMap);
    EXPECT_TRUE(linearMap->isVisible());
}

TEST_F(DockManagerTest, AFrameSavesAndRestoresItsPlace)
{
    QTemporaryDir dir;
    IniFile settings(dir.filePath(QStringLiteral("layout.ini")), IniFile::Mode::InMemory);
    WindowFrame *f1 = frame("F1", QRect(30, 40, 320, 220));
    WindowFrame *f2 = frame("F2", QRect(500, 300, 250, 150));
    manager->placeFrame(*f1, DockSite::Main);
    f2->hide();
    f1->SaveSettings(settings, QStringLiteral("F1"));
    f2->SaveSettings(settings, QStringLiteral("F2"));
    EXPECT_TRUE(settings.readBool(QStringLiteral("F1"), QStringLiteral("Docked")));
    EXPECT_EQ(settings.readString(QStringLiteral("F1"), QStringLiteral("DockSite")),
              QStringLiteral("pgMain"));
    EXPECT_EQ(settings.readString(QStringLiteral("F1"), QStringLiteral("DockParentClass")),
              QStringLiteral("TTabSheet"));
    EXPECT_EQ(settings.readInteger(QStringLiteral("F1"), QStringLiteral("Width")), 320);
    // The default given here is true, so false can only come from the saved value.
    EXPECT_FALSE(settings.readBool(QStringLiteral("F2"), QStringLiteral("Visible"), true));

    // F1 is floated before the load, so its return to the Main page can only come from the
    // settings.
    manager->floatFrame(*f1);
    // The stored name selects the site: pgMain was written for the Main page, and pgPageControl
    // sends F2, which was saved floating, to the host.
    settings.writeString(QStringLiteral("F2"), QStringLiteral("DockSite"), QStringLiteral("pgPageControl"));
    settings.writeBool(QStringLiteral("F2"), QStringLiteral("Docked"), true);
    settings.writeInteger(QStringLiteral("F1"), QStringLiteral("Width"), -5); // broken: the old size stays
    f1->LoadSettings(settings, QStringLiteral("F1"));
    f2->LoadSettings(settings, QStringLiteral("F2"));
    EXPECT_EQ(f1->dockSite(), DockSite::Main);
    EXPECT_EQ(f1->floatingRect(), QRect(30, 40, 320, 220));
    EXPECT_EQ(f2->dockSite(), DockSite::Host);
    EXPECT_EQ(f2->floatingRect(), QRect(500, 300, 250, 150));
}

// Taking a frame to another parent hides it for a moment: a window that drops what it shows when closed must
// not take docking or floating for a closing. Only the window itself going hidden counts, not its site.
TEST_F(DockManagerTest, MovingAFrameBetweenSitesIsNoHidingOfTheWindow)
{
    HideCountingFrame *f1 = frame("F1");
    HideCountingFrame *linearMap = frame("frmLinearMap");
    for (DockSite site : {DockSite::Master, DockSite::Main, DockSite::Host, DockSite::MainEdge}) {
        manager->placeFrame(*f1, site);
        // When the loop is at Host, this places the frame where it already is, which must not
        // count as hiding either.
        manager->placeFrame(*f1, DockSite::Host);
        manager->floatFrame(*f1);
    }
    manager->placeFrame(*linearMap, DockSite::RightSide);
    linearMap->Undock();
    QLabel surface;
    surface.show();
    manager->placeOver(*f1, surface, QRect(5, 5, 50, 20));
    // The frame moves on to the Main page here, so the checks below look at a docked frame and not
    // at one placed over the label.
    manager->placeFrame(*f1, DockSite::Main);
    EXPECT_EQ(f1->hides, 0);
    EXPECT_EQ(linearMap->hides, 0);
    EXPECT_TRUE(f1->isVisible());
    EXPECT_TRUE(linearMap->isVisible());

    manager->placeFrame(*f1, DockSite::Host);
    manager->host().show();
    manager->host().hide();
    EXPECT_EQ(f1->hides, 0);
    manager->host().show();
    // The other half of the rule: hiding or closing the frame itself counts once, whether it is
    // docked in the host, as f1 is, or floating, as the linear map is.
    f1->hide();
    EXPECT_EQ(f1->hides, 1);
    linearMap->close();
    EXPECT_EQ(linearMap->hides, 1);
}

// Three hosts in turn use one settings file, and each starts from what the one before left there:
// the first finds nothing stored and stays hidden, the second finds that the user closed the
// window, the third that it was showing.
TEST(TfrmDockHost, RemembersItsBoundsAndThatTheUserClosedIt)
{
    QTemporaryDir dir;
    // The host finds its file through this global, which has to be set before the first host is
    // made and is cleared at the end so that later tests do not use the temporary folder.
    SettingsFileBase = dir.filePath(QStringLiteral("main"));
    const QString file = SettingsFileBase + QStringLiteral(".ini");
    {
        TfrmDockHost host;
        EXPECT_FALSE(host.isVisible());
        host.setGeometry(120, 130, 500, 300);
        host.show();
        // A new IniFile is opened for each check while the host still exists, so show and close
        // must store the state themselves and cannot leave it to the destructor.
        EXPECT_TRUE(IniFile(file, IniFile::Mode::InMemory).readBool(QStringLiteral("frmDockHost"), QStringLiteral("Visible")));
        host.close();
        EXPECT_FALSE(host.isVisible());
        EXPECT_FALSE(IniFile(file, IniFile::Mode::InMemory).readBool(QStringLiteral("frmDockHost"), QStringLiteral("Visible"), true));
    }
    {
        TfrmDockHost host; // closed last time: starts hidden, where it was
        EXPECT_FALSE(host.isVisible());
        EXPECT_EQ(host.geometry().size(), QSize(500, 300));
        // This host is destroyed while showing, without a close, so the stored state stays visible
        // and the next host shows itself from its constructor.
        host.show();
    }
    TfrmDockHost shownLastTime;
    EXPECT_TRUE(shownLastTime.isVisible());
    SettingsFileBase.clear();
}
