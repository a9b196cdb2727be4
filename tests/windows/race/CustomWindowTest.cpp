#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "windows/race/TfrmCustomWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using ListKind = WindowRegistration::ListKind;

TfrmCustomWindow *openClock(TfrmMain &main)
{
    QAction *item = main.menuItem(QStringLiteral("mnuAddCustom"));
    if (!item || !item->isEnabled())
        return nullptr;
    item->trigger();
    const QList<QPointer<QWidget>> &clocks = main.windowList(ListKind::CustomWindows);
    return clocks.isEmpty() ? nullptr : qobject_cast<TfrmCustomWindow *>(clocks.last().data());
}

QAction *typeItem(TfrmCustomWindow &window, const char *name)
{
    return window.findChild<QAction *>(QString::fromLatin1(name));
}

} // namespace

// Add Custom Popup opens a ticking clock; its Type items switch the display, and ticks never write the
// settings file.
TEST(CustomWindowTest, AddCustomOpensAClockWhoseTypeItemsSwitchTheDisplay)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    TfrmMain main;
    main.show();
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    EXPECT_TRUE(clock->isVisible());
    EXPECT_TRUE(clock->tmrDisplay().isActive());
    EXPECT_EQ(clock->tmrDisplay().interval(), 100);
    EXPECT_FALSE(typeItem(*clock, "mnuBioMetric")->isVisible());

    LiveSessionInfo.TrackStatus = QStringLiteral("Y");
    LiveSessionInfo.YellowSeconds = 83;
    LiveSessionInfo.TimeOfDayText = QStringLiteral("14:05:09");
    SelectDisplayView();
    clock->tmrDisplayTimer();
    EXPECT_EQ(clock->labClock()->text(), u"14:05:09");
    EXPECT_TRUE(clock->windowTitle().startsWith(u"Time Of Day: (StartTime:"));

    typeItem(*clock, "mnuYellowTime")->trigger();
    EXPECT_EQ(clock->clockType(), ClockType::YellowTime);
    EXPECT_EQ(clock->windowTitle(), u"Yellow");
    EXPECT_EQ(clock->labClock()->palette().color(QPalette::Window), QColor(Qt::yellow));
    const QString settings = main.mainSettingsFile();
    const QDateTime written = QFileInfo(settings).lastModified();
    const bool existed = QFileInfo::exists(settings);
    for (int tick = 0; tick < 50; ++tick)
        clock->tmrDisplayTimer();
    EXPECT_EQ(clock->labClock()->text(), u"1:23");
    EXPECT_EQ(QFileInfo::exists(settings), existed);
    EXPECT_EQ(QFileInfo(settings).lastModified(), written);
    EXPECT_TRUE(clock->tmrDisplay().isActive());
    clock->hide();
    EXPECT_FALSE(clock->tmrDisplay().isActive());
}

// The laps and time-to-go types ask for the session's duration only while it is unknown.
TEST(CustomWindowTest, TheDurationIsAskedOnlyWhileUnknown)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    TfrmMain main;
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);

    dialogs.queueInput(QStringLiteral("1:30:00"));
    typeItem(*clock, "mnuLapsToGo")->trigger();
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].title, u"Session Duration");
    EXPECT_EQ(LiveSessionInfo.SessionLengthSeconds, 5400);
    typeItem(*clock, "mnuTimeToGo")->trigger();
    EXPECT_EQ(dialogs.questions().size(), 1);
}

// The pit launch timer asks both times; a time too long for the tick counter is refused and the next
// question is not asked.
TEST(CustomWindowTest, PitLaunchTimesAreAskedAndAnOverflowRefused)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    LiveSessionInfo.TicksPerMs = 10;
    TeamCar.Number = QStringLiteral("7");
    TfrmMain main;
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);

    dialogs.queueInput(QStringLiteral("30"));
    dialogs.queueInput(QStringLiteral("5"));
    typeItem(*clock, "mnuPitLaunchTimer")->trigger();
    EXPECT_EQ(clock->state().MinPitStopTime, 300000);
    EXPECT_EQ(clock->state().BoxToOutTime, 50000);
    EXPECT_EQ(clock->windowTitle(), u"Leave Pit Box Timer for Car #7, Pit Time:30, Box To Out:5");

    dialogs.clear();
    dialogs.queueInput(QStringLiteral("300:00:00"));
    typeItem(*clock, "mnuPitLaunchTimer")->trigger();
    EXPECT_EQ(clock->state().MinPitStopTime, 300000);
    ASSERT_EQ(dialogs.questions().size(), 2);
    EXPECT_EQ(dialogs.questions()[1].kind, ScriptedDialogs::Kind::Message);
}
