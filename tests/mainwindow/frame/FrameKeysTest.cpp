#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/frame/ProbeWindow.h"
#include "platform/ScriptedDialogs.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window shown, and an analysis window of its dock manager whose popup has a key of its own (F5,
// which the main menu's "Refresh" holds too), counting what each key reaches.
class FrameKeysTest : public ::testing::Test
{
protected:
    FrameKeysTest()
    {
        main.setGeometry(0, 0, 1000, 700);
        main.show();
        probe.label->setFocusPolicy(Qt::StrongFocus);
        probe.addCommand(QStringLiteral("mnuRefresh"), QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5),
                         [this] { ++probeRefreshes; });
        QObject::connect(main.menuItem(QStringLiteral("mnuRefresh")), &QAction::triggered,
                         [this] { ++mainRefreshes; });
        probe.setFloatingRect(QRect(1100, 100, 300, 200));
        main.dockManager().adopt(probe);
        probe.show();
    }

    // The user clicks into `widget` and presses the key.
    static void press(QWidget &widget, QKeyCombination key)
    {
        widget.window()->activateWindow();
        QApplication::setActiveWindow(widget.window());
        widget.setFocus();
        ASSERT_EQ(QApplication::focusWidget(), &widget);
        QTest::keyClick(&widget, key.key(), key.keyboardModifiers());
    }
    bool dockingLocked() const { return main.menuItem(QStringLiteral("mnuDisableDocking"))->isChecked(); }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    ProbeWindow probe{QStringLiteral("Probe")};
    int probeRefreshes = 0;
    int mainRefreshes = 0;
};

} // namespace

// A floating window has no menu bar of its own: the main menu's keys reach it all the same. A key that the
// window's popup shares with the main menu is the window's while it has the focus, floating or docked (Qt
// left a shared key to neither); with the focus in the main window's own grid it is the main menu's.
TEST_F(FrameKeysTest, MainMenuKeysReachFloatingWindowsAndAWindowsOwnKeysComeFirst_Issue161)
{
    ASSERT_TRUE(probe.isWindow());
    const bool locked = dockingLocked();
    press(*probe.label, Qt::CTRL | Qt::Key_D);
    EXPECT_NE(dockingLocked(), locked) << "Ctrl+D (Docking Locked) on a floating window";
    press(*probe.label, QKeyCombination(Qt::Key_F5));
    EXPECT_EQ(probeRefreshes, 1);
    EXPECT_EQ(mainRefreshes, 0);

    main.dockManager().placeFrame(probe, DockSite::Master);
    probe.show();
    ASSERT_FALSE(probe.isWindow());
    press(*probe.label, QKeyCombination(Qt::Key_F5));
    EXPECT_EQ(probeRefreshes, 2);
    EXPECT_EQ(mainRefreshes, 0);
    press(*probe.label, Qt::CTRL | Qt::Key_D);
    EXPECT_EQ(dockingLocked(), locked);

    press(*main.sgdSessionResults, QKeyCombination(Qt::Key_F5));
    EXPECT_EQ(probeRefreshes, 2);
    EXPECT_EQ(mainRefreshes, 1);
}
