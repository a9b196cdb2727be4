/*
 * Opens gauge windows through the main window's Telemetry command and checks how they choose a
 * car, refresh, resize and move together. The tests write to LiveCompetitors and ResultsOrder
 * directly, call UpdateDisplay() and read the child gauges and labels by object name. A dialog
 * answer has to be queued before the command that asks for it.
 */
#include "TelemFixture.h"
#include "mainwindow/DisplayPass.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TelemetryCommands.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "windows/telemetry/BarGauge.h"
#include "windows/telemetry/CircularGauge.h"
#include "windows/telemetry/LinearGauge.h"
#include "windows/telemetry/TfrmTelemDisplay.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using ListKind = WindowRegistration::ListKind;

// The main window over cars 7 ("Ann Driver", on track at 150) and 12 (no driver name, in the pit).
class TelemDisplayTest : public ::testing::Test
{
protected:
    TelemDisplayTest()
    {
        // Refers into LiveCompetitors, so its readings are set before the second car is appended,
        // which may move the elements.
        TCompetitorInfo &seven =
            AddTelemCar(QStringLiteral("7"), QStringLiteral("Active"), QStringLiteral("Ann Driver"));
        seven.Telemetry.Speed = 150;
        seven.Telemetry.RPM = 9000;
        AddTelemCar(QStringLiteral("12"), QStringLiteral("In Pit"));
    }
    ~TelemDisplayTest() override
    {
        // The windows are freed while the main window still exists. Deferred deletes wait for an
        // event loop, which does not run here, so they are delivered by hand on the next line.
        main.freeListWindows(ListKind::TelemDisplays);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A gauge window of the Telemetry menu, on the car answered.
    TfrmTelemDisplay *addDisplay(const QString &answer)
    {
        dialogs.queueInput(answer);
        AddTelemDisplay(main);
        // The new window is the last of the list. The cast gives null if that entry is of another
        // type.
        return qobject_cast<TfrmTelemDisplay *>(main.windowList(ListKind::TelemDisplays).last());
    }

    static CircularGauge &dial(TfrmTelemDisplay &window, const char *name)
    {
        return *window.findChild<CircularGauge *>(QString::fromLatin1(name));
    }
    static QString text(TfrmTelemDisplay &window, const char *label)
    {
        return window.findChild<QLabel *>(QString::fromLatin1(label))->text();
    }

    // The order of these members matters: the folder and the scripted dialogs are in place before
    // the main window is built, and outlive it on the way down.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
};

} // namespace

TEST_F(TelemDisplayTest, SetCarNoTakesTheAnswerAndNamesTheWindow)
{
    struct Case
    {
        // The cases run in order on one window, so Cancel keeps the 12 of the case before. Only
        // upper-case XX or a blank turns autoswitch on; xx is taken as a car number. Car 12 is in
        // the session without a driver name, so its caption ends in the bare dash, while the
        // unknown 99 gets no dash at all.
        std::optional<QString> answer; // none: Cancel
        const char *regNr;
        bool autoSwitch;
        const char *caption;
    } cases[] = {
        {QStringLiteral("XX"), "XX", true, "Car #XX"},
        {QString(), "", true, "Car #"},
        {QStringLiteral("xx"), "xx", false, "Car #xx"},
        {QStringLiteral("12"), "12", false, "Car #12 - "},
        {std::nullopt, "12", false, "Car #12 - "},
        {QStringLiteral("7"), "7", false, "Car #7 - Ann Driver"},
        {QStringLiteral("99"), "99", false, "Car #99"},
    };
    TfrmTelemDisplay *window = addDisplay(QStringLiteral("3"));
    ASSERT_TRUE(window);
    EXPECT_EQ(dialogs.questions().first().text,
              u"Enter Car # of car to display. (Leave blank or enter XX for autoswitch)");
    for (const Case &c : cases) {
        dialogs.queueInput(c.answer);
        window->SetCarNo(true);
        EXPECT_EQ(window->RegNr(), QString::fromLatin1(c.regNr));
        EXPECT_EQ(window->AutoSwitch(), c.autoSwitch) << c.regNr;
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(text(*window, "labCar"), u'#' + QString::fromLatin1(c.regNr));
    }
    // Car 7's readings stay while the window is on a car the session does not hold, which is not added.
    EXPECT_EQ(dial(*window, "gfxSpeed").value().reading(), 150);
    EXPECT_EQ(LiveCompetitors.size(), 2);
    EXPECT_EQ(dialogs.questions().last().defaultText, u"7"); // the old number is offered
}

// An autoswitch window follows the first car on track of the results order; a window on a car stays on it.
TEST_F(TelemDisplayTest, AutoswitchFollowsTheOrderAndKeepsItsCarWithNoneOnTrack)
{
    TfrmTelemDisplay *follower = addDisplay(QStringLiteral("XX"));
    TfrmTelemDisplay *fixed = addDisplay(QStringLiteral("12"));
    // Puts car 12 in slot 1 and car 7 in slot 2. Car 12 is in the pit, so the follower has to pass
    // over the leader to reach 7.
    SetResultsOrder({1, 0});
    follower->UpdateDisplay();
    fixed->UpdateDisplay();
    EXPECT_EQ(follower->RegNr(), u"7");
    EXPECT_TRUE(follower->AutoSwitch());
    EXPECT_EQ(follower->windowTitle(), u"Telemetry - Car #7 - Ann Driver");
    EXPECT_EQ(fixed->RegNr(), u"12");
    EXPECT_EQ(fixed->color(), clBlue); // in the pit

    // Now no car is on track. The follower keeps car 7 and still refreshes it, as the new speed of
    // 40 shows.
    LiveCompetitors[0].Status = QStringLiteral("In Pit");
    LiveCompetitors[0].Telemetry.Speed = 40;
    follower->UpdateDisplay();
    EXPECT_EQ(follower->RegNr(), u"7");
    EXPECT_EQ(dial(*follower, "gfxSpeed").value().reading(), 40);

    // A hidden window is not refreshed.
    follower->hide();
    LiveCompetitors[0].Telemetry.Speed = 60;
    follower->UpdateDisplay();
    EXPECT_EQ(dial(*follower, "gfxSpeed").value().reading(), 40);
}

// A speed beyond the dial is refused until "Set Maximum Speed" widens it; a maximum that is no number, or
// not above the minimum, leaves it as it is.
TEST_F(TelemDisplayTest, DialsRefuseReadingsOutsideTheirRangeUntilTheMaximumIsRaised)
{
    TfrmTelemDisplay *window = addDisplay(QStringLiteral("7"));
    CircularGauge &speed = dial(*window, "gfxSpeed");
    EXPECT_EQ(speed.colors(), (DialColors{clGreen, clLime}));
    // Above the dial's first maximum of 255, so the needle stays at 150.
    LiveCompetitors[0].Telemetry.Speed = 300;
    window->UpdateDisplay();
    EXPECT_EQ(speed.value().reading(), 150);
    // A refused reading leaves the colours alone too; they change over once 300 is accepted below.
    EXPECT_EQ(speed.colors(), (DialColors{clGreen, clLime}));

    dialogs.queueInput(QStringLiteral("320"));
    // The signal stands in for the user's double click, which opens the dialog that takes the
    // queued answer.
    Q_EMIT speed.doubleClicked();
    EXPECT_EQ(dialogs.questions().last().title, u"Set Maximum Speed");
    EXPECT_EQ(dialogs.questions().last().defaultText, u"255");
    // The refused 300 was not kept by the dial, so another refresh brings it in.
    window->UpdateDisplay();
    EXPECT_EQ(speed.value().reading(), 300);
    EXPECT_EQ(speed.colors(), (DialColors{clLime, clGreen}));

    CircularGauge &rpm = dial(*window, "gfxRPM");
    for (const char *answer : {"fast", "0"}) {
        dialogs.queueInput(QString::fromLatin1(answer));
        Q_EMIT rpm.doubleClicked();
        EXPECT_EQ(rpm.value().maximum(), 12000) << answer;
    }
    EXPECT_EQ(dialogs.questions().last().title, u"Set Maximum RPM");
}

TEST_F(TelemDisplayTest, ReadingsAndStatusColourOfARefresh)
{
    TfrmTelemDisplay *window = addDisplay(QStringLiteral("7"));
    // Refers to the live car, so each change below is seen by the next UpdateDisplay().
    TTelemetryData &t = LiveCompetitors[0].Telemetry;
    t.Speed = 9.9;
    t.Gear = 3.5;
    t.Steering = 0.25;
    t.Throttle = 120;
    t.Brake = 30.5;
    t.OT_Status = true;
    t.OT_Event = 2.5;
    t.OT_Remain = 150.5;
    window->UpdateDisplay();
    EXPECT_EQ(window->color(), clRed);
    // Halves go to the even number: gear 3.5 shows 4, while 2.5 and 150.5 show 2 and 150, and a
    // brake of 30.5 reads 30. Steering is turned to percent with its sign reversed, and a throttle
    // of 120 is held at 100.
    EXPECT_EQ(text(*window, "labGear"), u"4");
    EXPECT_EQ(text(*window, "labP2P"), u"2/150");
    EXPECT_EQ(window->findChild<LinearGauge *>()->value().reading(), -25);
    EXPECT_EQ(window->findChild<BarGauge *>(QStringLiteral("gfxThrottle"))->reading(), 100);
    EXPECT_EQ(window->findChild<BarGauge *>(QStringLiteral("gfxBrake"))->reading(), 30);
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("labCar"))->palette().color(QPalette::WindowText),
              QColor(Qt::white));
    EXPECT_EQ(window->Car().Number, u"7");

    // The limit for red is a speed below 10: 9.9 was red, and exactly 10 is black.
    t.Speed = 10;
    window->UpdateDisplay();
    EXPECT_EQ(window->color(), clBlack);
    // A status that is neither on track nor in the pit, here an empty one, gives navy.
    LiveCompetitors[0].Status.clear();
    window->UpdateDisplay();
    EXPECT_EQ(window->color(), clNavy);
}

// Issue 183: a gauge on a car the session does not hold keeps its readings, so after New Session it showed
// the last session's.
TEST_F(TelemDisplayTest, ACarNoLongerInTheSessionReadsNothing_Issue183)
{
    TfrmTelemDisplay *window = addDisplay(QStringLiteral("7"));
    window->UpdateDisplay();
    ASSERT_EQ(dial(*window, "gfxSpeed").value().reading(), 150);

    ClearSessionModel();
    // The notice is what resets the gauges. A refresh alone keeps the old readings when the car is
    // not in the session.
    Q_EMIT DisplayNotice::program().changed(DisplayChange::SessionCleared);
    window->UpdateDisplay();
    EXPECT_EQ(dial(*window, "gfxSpeed").value().reading(), 0);
    EXPECT_EQ(dial(*window, "gfxRPM").value().reading(), 0);
    EXPECT_EQ(text(*window, "labGear"), u"0");
    EXPECT_EQ(window->Car().Number, u"7") << "the gauge stays on its car";
}

TEST_F(TelemDisplayTest, ResizingLaysThePanelOutAndShowsTheSize)
{
    TfrmTelemDisplay *window = addDisplay(QStringLiteral("7"));
    EXPECT_EQ(window->size(), QSize(304, 201));
    // The dials are squares of 180 in the bottom corners: their top is 300 - 180 = 120 and the
    // right one starts at 400 - 180 = 220.
    window->resize(400, 300);
    EXPECT_EQ(dial(*window, "gfxSpeed").geometry(), QRect(0, 120, 180, 180));
    EXPECT_EQ(dial(*window, "gfxRPM").geometry(), QRect(220, 120, 180, 180));
    const QLabel *car = window->findChild<QLabel *>(QStringLiteral("labCar"));
    EXPECT_EQ(car->height(), 75);
    EXPECT_EQ(car->font().pointSize(), 37);
    // While resizing, the caption shows the size with the window frame, not the client size passed
    // to resize().
    EXPECT_EQ(window->windowTitle(), SizeCaption(window->frameGeometry().size()));
}

// With "Grouped" checked, dragging the active window on a car drags the others by the same offset.
TEST_F(TelemDisplayTest, GroupedMovesDragTheOtherWindowsAlong)
{
    QList<TfrmTelemDisplay *> windows;
    for (const char *car : {"7", "12", "3"}) {
        windows.append(addDisplay(QString::fromLatin1(car)));
        // The list already counts the new window, so the three start at x 100, 200 and 300.
        windows.last()->move(100 * int(windows.size()), 300);
    }
    const auto positions = [&] {
        QList<QPoint> points;
        for (const TfrmTelemDisplay *window : windows)
            points.append(window->pos());
        return points;
    };
    // A failed ASSERT leaves just this lambda, not the test, and needs it to return void. The
    // window is made active first because only the active one drags the others, and the events are
    // processed so that the move takes effect before positions are read.
    const auto drag = [&](TfrmTelemDisplay *window, QPoint by) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(window->isActiveWindow());
        window->move(window->pos() + by);
        QCoreApplication::processEvents();
    };

    const QList<QPoint> start = positions();
    drag(windows[0], QPoint(30, -20));
    EXPECT_EQ(positions(), QList<QPoint>({start[0] + QPoint(30, -20), start[1] + QPoint(30, -20),
                                          start[2] + QPoint(30, -20)}));
    // A window placed by a block command, then dragged, drags the others by the drag alone.
    {
        // The guard lasts until the end of this block. Moves made under it are not passed on, but
        // the next drag must start from the new place, or the others would jump by the 200 as
        // well.
        const TelemDisplayMoveGuard placing;
        windows[0]->move(windows[0]->pos() + QPoint(200, 0));
    }
    drag(windows[0], QPoint(5, 5));
    // The two drags add up: 30 + 5 = 35 and -20 + 5 = -15, with nothing of the 200.
    EXPECT_EQ(positions()[1], start[1] + QPoint(35, -15));

    const QList<QPoint> before = positions();
    // A window with no car number moves alone, even with grouping on.
    windows[0]->setRegNr({});
    drag(windows[0], QPoint(10, 10));
    EXPECT_EQ(positions()[1], before[1]);
    windows[0]->setRegNr(QStringLiteral("7"));
    main.menuItem(QStringLiteral("mnuTelemetryGrouped"))->setChecked(false);
    drag(windows[0], QPoint(10, 10));
    EXPECT_EQ(positions()[1], before[1]);
    // The dragged window itself moved both times, by 10 each, while the others stayed where they
    // were.
    EXPECT_EQ(positions()[0], before[0] + QPoint(20, 20));
}
