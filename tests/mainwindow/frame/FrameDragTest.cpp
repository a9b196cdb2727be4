#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmDockHost.h"
#include "mainwindow/frame/ProbeWindow.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The main window shown over a temporary settings folder at a place of its own, the test's windows floating
// beside it and placed by its dock manager.
class FrameDragTest : public ::testing::Test
{
protected:
    FrameDragTest()
    {
        main.setGeometry(0, 0, 1000, 700);
        main.show();
    }

    ProbeWindow *window(const char *key, const QRect &rect,
                        const AnalysisTraits &traits = ProbeWindow::probeTraits())
    {
        auto &made = windows.emplace_back(std::make_unique<ProbeWindow>(QString::fromLatin1(key), traits));
        made->setFloatingRect(rect);
        manager.adopt(*made);
        made->show();
        return made.get();
    }

    void unlock() { main.menuItem(QStringLiteral("mnuDisableDocking"))->setChecked(false); }

    // The user takes the window by its caption and lets go at a point of the screen.
    static void drag(WindowFrame &frame, const QPoint &to)
    {
        QWidget *caption = frame.titleBarWidget();
        const QPoint grip(15, caption->height() / 2);
        QTest::mousePress(caption, Qt::LeftButton, {}, grip);
        QTest::mouseMove(caption, grip + QPoint(25, 5));
        QTest::mouseMove(caption, caption->mapFromGlobal(to));
        QTest::mouseRelease(caption, Qt::LeftButton, {}, caption->mapFromGlobal(to));
    }
    static QPoint centre(const QWidget &widget) { return widget.mapToGlobal(widget.rect().center()); }

    MainSettingsFolder folder;
    TfrmMain main;
    DockManager &manager = main.dockManager();
    std::vector<std::unique_ptr<ProbeWindow>> windows;
};

} // namespace

// With docking unlocked, a window dragged by its caption and let go over another floating window docks
// with it into the dock host, which opens at the window dropped onto; one let go over the main window's
// pages docks beside the Main page or beside the live sections; one let go elsewhere moves there. A docked
// window dragged by its caption comes out of its tab and goes where it is let go.
TEST_F(FrameDragTest, DraggingACaptionDocksWhereItIsLetGo_Issue140)
{
    unlock();
    ProbeWindow *target = window("F1", QRect(1100, 100, 320, 240));
    ProbeWindow *dropped = window("F2", QRect(1100, 500, 300, 200));
    drag(*dropped, centre(*target));
    EXPECT_EQ(manager.pages(DockSite::Host), (QList<WindowFrame *>{target, dropped}));
    EXPECT_TRUE(manager.host().isVisible());
    EXPECT_EQ(manager.host().size(), QSize(320, 240));
    manager.host().move(1100, 100); // beside the main window

    ProbeWindow *third = window("F3", QRect(1500, 100, 300, 200));
    drag(*third, centre(*main.sgdSessionResults));
    EXPECT_EQ(third->dockSite(), DockSite::Master);
    ProbeWindow *fourth = window("F4", QRect(1500, 400, 300, 200));
    manager.showMainPages(); // the user brings the Main page forward
    drag(*fourth, centre(manager.mainPage()));
    EXPECT_EQ(fourth->dockSite(), DockSite::Main);

    drag(*dropped, QPoint(1700, 900));
    EXPECT_FALSE(dropped->isDocked());
    EXPECT_TRUE(dropped->isWindow() && dropped->isVisible());
    EXPECT_TRUE(dropped->frameGeometry().contains(QPoint(1700, 900)));
    EXPECT_EQ(manager.pages(DockSite::Host), (QList<WindowFrame *>{target}));
    // Let go over the dock host, it takes the window back as a page.
    drag(*dropped, centre(manager.host()));
    EXPECT_EQ(dropped->dockSite(), DockSite::Host);
}

// While docking is locked the caption only moves a floating window: let go over another window it stays
// floating, and a docked window's caption does not take it out of its tab. A window that refuses drops
// leaves a window let go over it where it was let go.
TEST_F(FrameDragTest, TheLockAndARefusingWindowLeaveWindowsAsTheyWere_Issue140)
{
    ProbeWindow *target = window("F1", QRect(1100, 100, 320, 240));
    ProbeWindow *moved = window("F2", QRect(1100, 500, 300, 200));
    drag(*moved, centre(*target));
    EXPECT_FALSE(target->isDocked());
    EXPECT_FALSE(moved->isDocked());
    EXPECT_TRUE(moved->frameGeometry().contains(centre(*target)));

    manager.placeFrame(*target, DockSite::Master);
    drag(*target, QPoint(1700, 900));
    EXPECT_EQ(target->dockSite(), DockSite::Master);

    unlock();
    AnalysisTraits refusing = ProbeWindow::probeTraits();
    refusing.acceptsDrops = false;
    ProbeWindow *refuser = window("F3", QRect(1500, 100, 300, 200), refusing);
    drag(*moved, centre(*refuser));
    EXPECT_FALSE(refuser->isDocked());
    EXPECT_FALSE(moved->isDocked());
}
