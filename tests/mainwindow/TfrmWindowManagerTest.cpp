/*
 * Exercises the window manager with a main window that is never shown and two floating frames, F1
 * and F2. The fixture registers the manager and both frames with the main window under their keys,
 * and the tests look the frames up there. Tests of thumbnails call RefreshDisplay before they look
 * for a label, then send mouse events straight to it. Expected positions come from the same
 * mapping functions and virtual desktop rectangle as the preview, so they hold for other screen
 * sizes.
 */
#include "mainwindow/TfrmWindowManager.h"

#include "mainwindow/DockManager.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TfrmDockHost.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WindowManagerMap.h"
#include "platform/ScriptedDialogs.h"

#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Waits in an event loop instead of sleeping, so that timers and posted events of the windows
// still run.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The position is in the target's own coordinates. A release reports no button as still held,
// because Qt gives the state after the event. sendEvent delivers at once, so the effect can be
// checked on return.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &position, Qt::MouseButton button)
{
    QMouseEvent event(type, QPointF(position), QPointF(target->mapToGlobal(position)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// The main window (not shown) with the window manager and two floating test frames under real keys.
class TfrmWindowManagerTest : public ::testing::Test
{
protected:
    TfrmWindowManagerTest()
    {
        manager = qobject_cast<TfrmWindowManager *>(
            FindWindowRegistration(QStringLiteral("frmWindowManager"))->create(main));
        main.registerProgramWindow(QStringLiteral("frmWindowManager"), manager);
        for (const char *key : {"F1", "F2"}) {
            auto *frame = new WindowFrame(QString::fromLatin1(key), QString::fromLatin1(key), &main);
            frame->setWidget(new QLabel(frame->key()));
            // Without a parent the frame is a window of its own, and the main window no longer
            // deletes it. setParent also hides a widget, so show() has to come later.
            frame->setParent(nullptr);
            frame->setGeometry(key == QLatin1String("F1") ? QRect(100, 100, 200, 120) : QRect(300, 200, 160, 90));
            frame->show();
            main.registerProgramWindow(frame->key(), frame);
            frames.append(frame);
        }
        manager->show();
    }
    // Runs before the members are destroyed, so the parentless frames go while the main window
    // still exists.
    ~TfrmWindowManagerTest() override { qDeleteAll(frames); }

    WindowFrame *frame(const char *key)
    {
        return qobject_cast<WindowFrame *>(main.programWindow(QString::fromLatin1(key)));
    }
    // Hidden labels are passed over because slots are kept for reuse; null means that the window
    // has no thumbnail on display.
    QLabel *thumbnailOf(QWidget *window)
    {
        for (QLabel *thumbnail : manager->thumbnails())
            if (manager->thumbnailWindow(thumbnail) == window && thumbnail->isVisible())
                return thumbnail;
        return nullptr;
    }
    QRect desktop() const { return QGuiApplication::primaryScreen()->virtualGeometry(); }

    TfrmMain main;
    TfrmWindowManager *manager = nullptr;
    QList<WindowFrame *> frames;
};

} // namespace

TEST_F(TfrmWindowManagerTest, ShowsAThumbnailPerFloatingWindowAndParksTheRest)
{
    manager->RefreshDisplay();
    EXPECT_EQ(manager->windowTitle(), WindowManagerCaption(desktop()));
    QLabel *f1 = thumbnailOf(frame("F1"));
    ASSERT_TRUE(f1);
    EXPECT_EQ(f1->geometry(), MapToPreview(frame("F1")->frameGeometry(), desktop(), manager->scale()));
    EXPECT_FALSE(f1->pixmap().isNull());
    ASSERT_TRUE(thumbnailOf(frame("F2")));
    EXPECT_FALSE(thumbnailOf(manager)); // drawn as the green rectangle, not as a thumbnail

    // A docked or hidden window loses its thumbnail; the slot is parked at 1 × 1 for later.
    main.dockManager().placeFrame(*frame("F2"), DockSite::Master);
    frame("F1")->hide();
    manager->RefreshDisplay();
    EXPECT_FALSE(thumbnailOf(frame("F1")));
    EXPECT_FALSE(thumbnailOf(frame("F2")));
    EXPECT_EQ(manager->thumbnails().size(), 2);
    EXPECT_EQ(manager->thumbnails().first()->size(), QSize(1, 1));

    // Every window seen gets one item in the Windows menu, kept.
    QStringList items;
    // The menu is reached as the parent of its Cascade item. Both frames are docked or hidden by
    // now, yet their items must still be there.
    for (QAction *item : qobject_cast<QWidget *>(manager->menuItem(QStringLiteral("mnuCascadeWindows"))->parent())->actions())
        items.append(item->text());
    EXPECT_TRUE(items.contains(QStringLiteral("F1")));
    EXPECT_TRUE(items.contains(QStringLiteral("F2")));
}

TEST_F(TfrmWindowManagerTest, ALeftDragOfAThumbnailMovesItsWindowARightDragDoesNot)
{
    manager->RefreshDisplay();
    QLabel *f1 = thumbnailOf(frame("F1"));
    ASSERT_TRUE(f1);
    const QPoint before = frame("F1")->pos();
    sendMouse(f1, QEvent::MouseButtonPress, {2, 2}, Qt::RightButton);
    sendMouse(f1, QEvent::MouseButtonRelease, {30, 12}, Qt::RightButton);
    EXPECT_EQ(frame("F1")->pos(), before);

    const QPoint thumbnail = f1->pos();
    // The drag is the release point less the press point: (30, 12) - (2, 2) = (28, 10). No move
    // event is sent between them, so both points refer to the label's old place.
    sendMouse(f1, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
    sendMouse(f1, QEvent::MouseButtonRelease, {30, 12}, Qt::LeftButton);
    EXPECT_EQ(f1->pos(), thumbnail + QPoint(28, 10));
    // The window's place is worked out from the thumbnail's new corner. Adding a scaled drag to
    // the old position could differ by rounding.
    EXPECT_EQ(frame("F1")->pos(), MapFromPreview(thumbnail + QPoint(28, 10), desktop(), manager->scale()));
}

TEST_F(TfrmWindowManagerTest, CascadeMovesVisibleWindowsDockedOnesByTheirFloatingPlace)
{
    main.dockManager().placeFrame(*frame("F2"), DockSite::Host);
    // A widget in a hidden host is not visible, and the cascade would then have no reason to count
    // F2.
    main.dockManager().host().show();
    manager->mnuCascadeWindowsClick();
    // In the program's order, the window manager left out: F1, then F2 (docked: its floating place).
    const QRect screen = desktop();
    EXPECT_EQ(frame("F1")->pos(), screen.topLeft());
    // Each further window is set 50 pixels right and down. For a docked one the step goes into the
    // place it will float at, and it stays docked.
    EXPECT_EQ(frame("F2")->floatingRect().topLeft(), screen.topLeft() + QPoint(50, 50));
    EXPECT_TRUE(frame("F2")->isDocked());

    manager->mnuCenterWindowsClick();
    // The desktop's own origin is added because a virtual desktop need not start at 0. With a
    // width of 1920 and a frame of 200 the offset is (1920 - 200) / 2 = 860.
    EXPECT_EQ(frame("F1")->pos(), QPoint(screen.x() + (screen.width() - frame("F1")->frameGeometry().width()) / 2,
                                         screen.y() + (screen.height() - frame("F1")->frameGeometry().height()) / 2));
}

TEST_F(TfrmWindowManagerTest, TheRefreshRateTakesAWholeNumberAndAlwaysRestartsTheTimer)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    QAction *item = manager->menuItem(QStringLiteral("mnuRefreshDisplay"));
    EXPECT_TRUE(manager->tmrRefreshDisplay.isActive());
    // A negative rate is not taken, and the timer runs at 1000.
    dialogs.queueInput(QStringLiteral("-5"));
    item->trigger(); // checked: asks
    EXPECT_EQ(manager->tmrRefreshDisplay.interval(), 1000);
    item->trigger(); // unchecked: stops
    EXPECT_FALSE(manager->tmrRefreshDisplay.isActive());
    // The spaces around the number are ignored, so this gives 250.
    dialogs.queueInput(QStringLiteral(" 250 "));
    item->trigger();
    EXPECT_EQ(manager->tmrRefreshDisplay.interval(), 250);
    EXPECT_TRUE(manager->tmrRefreshDisplay.isActive());
    // Three triggers but two questions, as unchecking asks nothing.
    ASSERT_EQ(dialogs.questions().size(), 2);
    EXPECT_EQ(dialogs.questions().first().title, QStringLiteral("Refresh Rate"));
    EXPECT_EQ(dialogs.questions().first().defaultText, QStringLiteral("1000"));
}

TEST_F(TfrmWindowManagerTest, DoubleClickMakesAWindowBorderlessOnItsMonitorAndBack)
{
    manager->RefreshDisplay();
    QLabel *f1 = thumbnailOf(frame("F1"));
    ASSERT_TRUE(f1);
    sendMouse(f1, QEvent::MouseButtonDblClick, {2, 2}, Qt::LeftButton);
    // Gives delayed steps of the switch time to finish before the flags and the geometry are read.
    waitMs(350);
    EXPECT_TRUE(frame("F1")->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(frame("F1")->geometry(), frame("F1")->screen()->geometry());
    EXPECT_TRUE(frame("F1")->isVisible());

    manager->ToggleFullScreenMode(frame("F1"));
    waitMs(250);
    EXPECT_FALSE(frame("F1")->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Going back restores the border but not the earlier 200 by 120: the window keeps the size of
    // its screen.
    EXPECT_EQ(frame("F1")->geometry().size(), frame("F1")->screen()->geometry().size());
}
