#include "common/TimeText.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "maps/cars/MarkerPainter.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "windows/race/MapLegend.h"
#include "windows/race/TfrmCustomWindow.h"
#include "windows/race/TfrmLegend.h"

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

TfrmCarTracker *floatingPrimaryMap(TfrmMain &main)
{
    auto *map = qobject_cast<TfrmCarTracker *>(main.programWindow(TfrmCarTracker::PrimaryKey));
    if (map) {
        map->Undock();
        map->show();
        map->move(200, 200);
    }
    return map;
}

QAction *typeItem(TfrmCustomWindow &window, const char *name)
{
    return window.findChild<QAction *>(QString::fromLatin1(name));
}

} // namespace

// Each test runs against its own settings folder with every question answered by script.
class CustomWindowTest : public ::testing::Test
{
protected:
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope{dialogs};
};

// Add Custom Popup opens a ticking clock; its Type items switch the display, and ticks never write the
// settings file.
TEST_F(CustomWindowTest, AddCustomOpensAClockWhoseTypeItemsSwitchTheDisplay)
{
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
TEST_F(CustomWindowTest, TheDurationIsAskedOnlyWhileUnknown)
{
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
TEST_F(CustomWindowTest, PitLaunchTimesAreAskedAndAnOverflowRefused)
{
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

// A clock's section comes back in a new window; a window without one takes the default clock, made readable
// when its colours are equal; the unused colour keys go while they equal the window colour.
TEST_F(CustomWindowTest, SettingsRoundTripAndTheDefaultClock)
{
    TfrmMain main;
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    typeItem(*clock, "mnuRedTime")->trigger();
    dialogs.queueColor(clNavy);
    clock->mnuColorClick();
    dialogs.queueInput(QStringLiteral("50"));
    clock->mnuTransparencyClick();
    clock->state().Stages = {{60, clRed}, {300, clYellow}};

    IniFile layout(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    layout.writeInteger(QStringLiteral("Clock_0"), QStringLiteral("WFNTB"), clNavy);
    clock->SaveSettings(layout, QStringLiteral("Clock_0"));
    EXPECT_FALSE(layout.valueExists(QStringLiteral("Clock_0"), QStringLiteral("WFNTB")));
    EXPECT_EQ(layout.readInteger(QStringLiteral("Clock_0"), QStringLiteral("Color")), clNavy);
    EXPECT_EQ(layout.readInteger(QStringLiteral("Clock_0"), QStringLiteral("Stages")), 2);

    TfrmCustomWindow *second = openClock(main);
    ASSERT_TRUE(second);
    second->LoadSettings(layout, QStringLiteral("Clock_0"));
    EXPECT_EQ(second->clockType(), ClockType::RedTime);
    EXPECT_EQ(second->state().BackColor, clNavy);
    EXPECT_EQ(second->alphaValue(), 128);
    ASSERT_EQ(second->state().Stages.size(), 2);
    EXPECT_EQ(second->state().Stages[1].Time, 300);

    IniFile defaults(folder.path() + QStringLiteral("/defaults.ini"), IniFile::Mode::InMemory);
    defaults.writeInteger(QStringLiteral("Clock"), QStringLiteral("Color"), clRed);
    defaults.writeInteger(QStringLiteral("Clock"), QStringLiteral("FontColor"), clRed);
    defaults.writeInteger(QStringLiteral("Clock"), QStringLiteral("AlphaValue"), 900);
    defaults.writeBool(QStringLiteral("Clock"), QStringLiteral("mnuDate"), true);
    second->LoadSettings(defaults, QStringLiteral("Clock_1"));
    EXPECT_EQ(second->clockType(), ClockType::Date);
    EXPECT_EQ(second->state().background, clWhite);
    EXPECT_EQ(second->state().font, clBlack);
    EXPECT_EQ(second->alphaValue(), 255); // kept within a byte
}

// A countdown is not kept: its section is erased, its type with it (issue 161), and only the stages are
// written again. A target
// with upper-case AM or PM is a time of day; any other is session time, and a lower-case "pm" makes it one
// that cannot be read, so the clock has no target.
TEST_F(CustomWindowTest, ACountdownKeepsOnlyItsStages)
{
    TfrmMain main;
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    LiveSessionInfo.TimeOfDayText = QStringLiteral("14:00:00");
    dialogs.queueInput(QStringLiteral("3:15 PM"));
    dialogs.queueInput(QStringLiteral("Session end"));
    typeItem(*clock, "mnuCountdownTo")->trigger();
    EXPECT_NEAR(clock->state().TargetTime, 15.25 / 24, 1e-9);
    EXPECT_EQ(clock->windowTitle(), u"Session end");
    clock->state().Stages = {{60, clRed}};
    IniFile layout(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    layout.writeString(QStringLiteral("Clock_0"), QStringLiteral("Title"), QStringLiteral("old"));
    clock->SaveSettings(layout, QStringLiteral("Clock_0"));
    QStringList kept = layout.keys(QStringLiteral("Clock_0"));
    kept.sort();
    EXPECT_EQ(kept, (QStringList{QStringLiteral("Stage_0_Color"), QStringLiteral("Stage_0_Time"),
                                 QStringLiteral("Stages")}));

    const struct
    {
        const char *answer;
        double target;
        qint64 reference;
    } targets[] = {{"1:30:00", 0, 5400000}, {"3:15 PM", 15.25 / 24, -1}, {"3:15 pm", 0, 0}};
    for (const auto &c : targets) {
        dialogs.queueInput(QString::fromLatin1(c.answer));
        dialogs.queueInput(std::nullopt);
        clock->SetCountdownToClock();
        EXPECT_NEAR(clock->state().TargetTime, c.target, 1e-9) << c.answer;
        EXPECT_EQ(clock->state().ReferenceTime, c.reference) << c.answer;
    }
}

// Issue 161: only a clock taken from the default clock asks for a countdown's target as it loads; one with a
// section of its own asks nothing, even where the section (written by hand, or by an older version) names a
// countdown.
TEST_F(CustomWindowTest, OnlyAClockFromTheDefaultClockAsksForItsTarget_Issue161)
{
    TfrmMain main;
    {
        IniFile settings(main.mainSettingsFile(), IniFile::Mode::InMemory);
        settings.writeBool(QStringLiteral("Clock"), QStringLiteral("mnuCountDownFrom"), true);
        settings.writeBool(QStringLiteral("Clock_1"), QStringLiteral("mnuCountdownTo"), true);
        settings.writeInteger(QStringLiteral("Clock_1"), QStringLiteral("Stages"), 1);
        settings.writeFloat(QStringLiteral("Clock_1"), QStringLiteral("Stage_0_Time"), 60);
        ASSERT_TRUE(settings.flush());
    }
    LiveSessionInfo.TimeOfDayText = QStringLiteral("14:00:00");
    dialogs.queueInput(QStringLiteral("10:00"));
    dialogs.queueInput(QStringLiteral("Pit window"));
    TfrmCustomWindow *fromDefault = openClock(main);
    ASSERT_TRUE(fromDefault);
    EXPECT_EQ(fromDefault->clockType(), ClockType::CountDownFrom);
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("h:mm:ss")));
    EXPECT_EQ(fromDefault->windowTitle(), u"Pit window");
    EXPECT_EQ(dialogs.pendingReplies(), 0);

    dialogs.clear();
    TfrmCustomWindow *own = openClock(main);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->clockType(), ClockType::CountdownTo);
    EXPECT_TRUE(dialogs.questions().isEmpty());
    ASSERT_EQ(own->state().Stages.size(), 1);
    EXPECT_EQ(own->state().Stages[0].Time, 60);
}

TEST_F(CustomWindowTest, TransparencyStagesAndFollowCarAnswers)
{
    TfrmMain main;
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    const struct
    {
        const char *answer;
        int alpha;
    } transparency[] = {{"0", 10}, {"100", 255}, {"101", 255}, {"x", 255}};
    for (const auto &c : transparency) {
        dialogs.queueInput(QString::fromLatin1(c.answer));
        clock->mnuTransparencyClick();
        EXPECT_EQ(clock->alphaValue(), c.alpha) << c.answer;
    }

    dialogs.clear();
    dialogs.queueInput(QStringLiteral("abc"));
    clock->SetNumberofStages();
    ASSERT_EQ(dialogs.questions().size(), 2);
    EXPECT_EQ(dialogs.questions()[1].text, u"\"abc\" is not a valid number of stages. Please try again.");
    dialogs.queueInput(QStringLiteral("500"));
    clock->SetNumberofStages();
    EXPECT_TRUE(clock->state().Stages.isEmpty());

    TeamCar.Number = QStringLiteral("21");
    dialogs.queueInput(QStringLiteral("88"));
    clock->SetFollowCar();
    EXPECT_EQ(clock->state().FollowCar, u"88");
    EXPECT_GE(FindCompetitor(QStringLiteral("88")), 0);
    dialogs.queueInput(QString());
    clock->SetFollowCar();
    EXPECT_EQ(clock->state().FollowCar, u"21");
}

// The penalty waits for green without holding the program, then counts from the first green tick; its
// default is four minutes for "A" sessions with a longer code, eight for the others. Hiding the clock ends
// the wait; docking it does not.
TEST_F(CustomWindowTest, APenaltyWaitsForGreen)
{
    TfrmMain main;
    main.show();
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    LiveSessionInfo.TimeOfDayText = QStringLiteral("14:00:00");
    for (const auto &[code, preset] : {std::pair{"AB1", "4:00"}, {"A", "8:00"}, {"R1", "8:00"}}) {
        dialogs.clear();
        LiveSessionInfo.SessionCode = QString::fromLatin1(code);
        clock->state().TargetTime = 0;
        dialogs.queueInput(std::nullopt);
        clock->SetPenaltyClock();
        EXPECT_EQ(dialogs.questions()[0].defaultText, QString::fromLatin1(preset)) << code;
    }

    LiveSessionInfo.TrackStatus = QStringLiteral("Y");
    dialogs.queueInput(QStringLiteral("2:00"));
    clock->SetPenaltyClock();
    EXPECT_TRUE(clock->penaltyWaiting());
    clock->tmrDisplayTimer();
    EXPECT_EQ(clock->windowTitle(), u"Penalty Clock - WAITING FOR GREEN");
    EXPECT_EQ(clock->labClock()->text(), u"2:00");
    EXPECT_TRUE(clock->tmrDisplay().isActive());

    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    LiveSessionInfo.TimeOfDayText = QStringLiteral("14:05:00");
    SelectDisplayView();
    clock->tmrDisplayTimer();
    EXPECT_FALSE(clock->penaltyWaiting());
    EXPECT_EQ(clock->windowTitle(), u"Penalty Clock - started at: 14:05:00");
    EXPECT_EQ(clock->labClock()->text(), u"2:00");

    LiveSessionInfo.TrackStatus = QStringLiteral("Y");
    dialogs.queueInput(QStringLiteral("1:00"));
    clock->SetPenaltyClock();
    // Docked and floated again, the clock is hidden only on its way: it keeps waiting.
    main.dockManager().placeFrame(*clock, DockSite::Host);
    clock->Undock();
    EXPECT_TRUE(clock->penaltyWaiting());
    EXPECT_TRUE(clock->tmrDisplay().isActive());
    clock->hide();
    EXPECT_FALSE(clock->penaltyWaiting());
}

// Issue 170: Count Down from counts from the moment the answer is taken. The box stood open 10.5 s: five
// minutes typed end five minutes after the answer. Asked again, the box offers what is left of them, and a
// cancelled box keeps the target where it was.
TEST_F(CustomWindowTest, CountDownFromStartsWhenTheAnswerIsTaken_Issue170)
{
    // Each answer is given while the race's clock runs on by the time the box stands open.
    class SlowAnswers : public ScriptedDialogs
    {
    public:
        std::optional<QString> input(const QString &title, const QString &prompt, const QString &text,
                                     bool hidden) override
        {
            const std::optional<double> seconds = ReadTimeTextSeconds(LiveSessionInfo.TimeOfDayText);
            LiveSessionInfo.TimeOfDayText = SecondsToTimeText(seconds.value_or(0) + 10.5, false, 3);
            return ScriptedDialogs::input(title, prompt, text, hidden);
        }
    };
    TfrmMain main;
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    SlowAnswers slow;
    const DialogsScope scope{slow};
    LiveSessionInfo.TimeOfDayText = QStringLiteral("14:00:00");
    slow.queueInput(QStringLiteral("5:00"));
    slow.queueInput(QStringLiteral("Stint"));
    typeItem(*clock, "mnuCountDownFrom")->trigger();
    EXPECT_EQ(clock->clockType(), ClockType::CountDownFrom);
    EXPECT_NEAR(clock->state().TargetTime * 86400, 14 * 3600 + 10.5 + 300, 1e-3);

    slow.clear();
    slow.queueInput(std::nullopt);
    slow.queueInput(std::nullopt);
    clock->SetCountDownFromClock();
    ASSERT_FALSE(slow.questions().isEmpty());
    // Asked at 14:00:21, with 4:49.5 to go.
    EXPECT_EQ(ReadTimeTextSeconds(slow.questions()[0].defaultText).value_or(0), 289.5);
    EXPECT_NEAR(clock->state().TargetTime * 86400, 14 * 3600 + 10.5 + 300, 1e-3);
}

// Guaranteed green before any green time asks only for the amount.
TEST_F(CustomWindowTest, GuaranteedGreenBeforeAnyGreenAsksTheAmount)
{
    TfrmMain main;
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    LiveSessionInfo.TicksPerMs = 1;
    dialogs.queueInput(QStringLiteral("10:00"));
    typeItem(*clock, "mnuGuaranteedGreenTime")->trigger();
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].title, u"Guaranteed Green Time");
    EXPECT_EQ(clock->state().GuaranteedGreenAmount, 600000);
    EXPECT_EQ(clock->windowTitle(), u"Guaranteed Green Time 10:00");
}

// Hide Borders twice leaves the label where it was on the screen, at its size.
TEST_F(CustomWindowTest, HideBordersKeepsTheLabelInPlace)
{
    TfrmMain main;
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    clock->Undock();
    clock->show();
    const QPoint at = clock->labClock()->mapToGlobal(QPoint());
    const QSize size = clock->labClock()->size();
    for (int toggle = 0; toggle < 2; ++toggle) {
        clock->item(QStringLiteral("mnuHideBorders"))->trigger();
        EXPECT_EQ(clock->labClock()->size(), size) << toggle;
    }
    EXPECT_FALSE(clock->item(QStringLiteral("mnuHideBorders"))->isChecked());
    EXPECT_EQ(clock->labClock()->mapToGlobal(QPoint()), at);
}

// A clock linked to the primary map keeps its offset from the map's drawing surface when the map moves, and
// is shown only while the map is.
TEST_F(CustomWindowTest, ALinkedClockMovesWithTheMap)
{
    TfrmMain main;
    main.show();
    TfrmCarTracker *map = floatingPrimaryMap(main);
    ASSERT_TRUE(map);
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    clock->Undock();
    clock->show();
    clock->resize(300, 100);
    clock->move(50, 50);
    clock->item(QStringLiteral("mnuLinktoTrackMap"))->trigger();
    const QPoint offset = map->imgTrack()->mapToGlobal(QPoint()) - clock->labClock()->mapToGlobal(QPoint());
    EXPECT_EQ(clock->relativeToMap(), offset);
    map->move(230, 220);
    EXPECT_EQ(map->imgTrack()->mapToGlobal(QPoint()) - clock->labClock()->mapToGlobal(QPoint()), offset);

    // Hidden with the map's surface, the clock keeps ticking and comes back with it.
    QWidget *panel = map->imgTrack()->parentWidget();
    panel->hide();
    clock->tmrDisplayTimer();
    EXPECT_FALSE(clock->isVisible());
    EXPECT_TRUE(clock->tmrDisplay().isActive());
    panel->show();
    clock->tmrDisplayTimer();
    EXPECT_TRUE(clock->isVisible());
}

// Shown again, the primary map puts a clock linked to it back at its place beside it.
TEST_F(CustomWindowTest, ALinkedClockGoesBackBesideThePrimaryMapWhenTheMapIsShown)
{
    TfrmMain main;
    main.show();
    TfrmCarTracker *map = floatingPrimaryMap(main);
    ASSERT_TRUE(map);
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    clock->Undock();
    clock->show();
    clock->move(50, 50);
    clock->item(QStringLiteral("mnuLinktoTrackMap"))->trigger();
    const QPoint offset = clock->relativeToMap();

    // Moved by the program, not dragged by the user: the clock keeps its offset.
    map->activateWindow();
    clock->move(400, 300);
    ASSERT_EQ(clock->relativeToMap(), offset);
    map->hide();
    map->show();
    EXPECT_EQ(map->imgTrack()->mapToGlobal(QPoint()) - clock->labClock()->mapToGlobal(QPoint()), offset);
}

// The legend beside the primary map in a race, and a clock linked over the map, drawn into PNGs of the build
// folder: the legend's first symbol is the leader's diamond in the map's leader colour, and a double click
// takes the legend's border away and gives it back with the drawing area at its size.
TEST_F(CustomWindowTest, TheLegendAndALinkedClockBesideTheMap)
{
    TfrmMain main;
    main.show();
    LiveSessionInfo.RunType = QStringLiteral("R");
    auto *map = qobject_cast<TfrmCarTracker *>(main.programWindow(TfrmCarTracker::PrimaryKey));
    ASSERT_TRUE(map);
    map->Settings.LeaderColor = clFuchsia;
    main.menuItem(QStringLiteral("mnuMapLegend"))->trigger();
    auto *legend = qobject_cast<TfrmLegend *>(main.programWindow(QStringLiteral("frmLegend")));
    ASSERT_TRUE(legend);
    legend->Undock();
    legend->show();
    legend->UpdateDisplay();
    const QImage &image = legend->image();
    ASSERT_FALSE(image.isNull());
    image.save(QStringLiteral("map-legend.png"));
    const int s = LegendSymbolSize(QFontMetrics(legend->font()).height());
    // Left of the sample number, inside the diamond.
    EXPECT_EQ(image.pixelColor(2 * s - s / 2, 2 * s), QColor(Qt::magenta));

    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    clock->item(QStringLiteral("mnuLinktoTrackMap"))->trigger();
    main.grab().save(QStringLiteral("map-with-clock.png"));
    EXPECT_TRUE(clock->isVisible());

    const QSize client = legend->widget()->size();
    for (int click = 0; click < 2; ++click) {
        legend->imgLegendDblClick();
        EXPECT_EQ(legend->widget()->size(), client) << click;
    }
}

// A template saved with a clock linked to the map, a countdown with a stage and the legend open brings them
// back in a second program: the linked clock with its offset, the legend at its bounds, and the template
// counts two clocks. The countdown is not kept (issue 161): its section holds its stage alone, and that
// makes no clock (issue 170: it came back as a Time Of Day clock the user never had).
TEST_F(CustomWindowTest, ClocksAndTheLegendComeBackFromATemplate)
{
    const QString templateFile = folder.path() + QStringLiteral("/clocks.ini");
    QObject saveItem;
    saveItem.setObjectName(QStringLiteral("mnuSaveTemplate"));
    QPoint offset;
    {
        TfrmMain main;
        main.show();
        TfrmCustomWindow *linked = openClock(main);
        ASSERT_TRUE(linked);
        typeItem(*linked, "mnuDate")->trigger();
        linked->item(QStringLiteral("mnuLinktoTrackMap"))->trigger();
        offset = linked->relativeToMap();
        TfrmCustomWindow *countdown = openClock(main);
        ASSERT_TRUE(countdown);
        LiveSessionInfo.TimeOfDayText = QStringLiteral("14:00:00");
        dialogs.queueInput(QStringLiteral("10:00"));
        dialogs.queueInput(QStringLiteral("Pit window"));
        typeItem(*countdown, "mnuCountDownFrom")->trigger();
        countdown->state().Stages = {{60, clRed}};
        main.menuItem(QStringLiteral("mnuMapLegend"))->trigger();
        auto *legend = qobject_cast<WindowFrame *>(main.programWindow(QStringLiteral("frmLegend")));
        ASSERT_TRUE(legend);
        legend->Undock();
        legend->setGeometry(40, 50, 300, 200);
        dialogs.queueFile(templateFile);
        main.SaveTemplate(&saveItem);
    }
    const IniFile saved(templateFile, IniFile::Mode::InMemory);
    EXPECT_EQ(saved.readInteger(QStringLiteral("Clock"), QStringLiteral("Number")), 2);
    EXPECT_TRUE(saved.readBool(QStringLiteral("Clock_0"), QStringLiteral("mnuLinktoTrackMap")));
    EXPECT_FALSE(saved.valueExists(QStringLiteral("Clock_1"), QStringLiteral("mnuCountDownFrom")));
    EXPECT_FALSE(saved.valueExists(QStringLiteral("Clock_1"), QStringLiteral("Title")));
    EXPECT_EQ(saved.readInteger(QStringLiteral("Clock_1"), QStringLiteral("Stages")), 1);
    EXPECT_TRUE(saved.readBool(QStringLiteral("frmLegend"), QStringLiteral("Visible")));

    TfrmMain second;
    second.show();
    // Start-up makes the legend hidden; here its item makes it.
    second.menuItem(QStringLiteral("mnuMapLegend"))->trigger();
    second.programWindow(QStringLiteral("frmLegend"))->hide();
    dialogs.clear();
    dialogs.queueFile(templateFile);
    second.LoadTemplate(nullptr);
    EXPECT_EQ(dialogs.questions().size(), 1); // the file
    EXPECT_EQ(dialogs.pendingReplies(), 0);
    const QList<QPointer<QWidget>> &clocks = second.windowList(ListKind::CustomWindows);
    ASSERT_EQ(
        std::count_if(clocks.begin(), clocks.end(), [](const QPointer<QWidget> &clock) { return clock; }), 1);
    auto *linked = qobject_cast<TfrmCustomWindow *>(clocks[0].data());
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->clockType(), ClockType::Date);
    EXPECT_TRUE(linked->checked(QStringLiteral("mnuLinktoTrackMap")));
    EXPECT_EQ(linked->relativeToMap(), offset);
    auto *legend = qobject_cast<WindowFrame *>(second.programWindow(QStringLiteral("frmLegend")));
    ASSERT_TRUE(legend);
    EXPECT_TRUE(legend->isVisible());
    EXPECT_EQ(legend->floatingRect(), QRect(40, 50, 300, 200));
}

// A floating clock fits its font after a resize; a docked one keeps its size.
TEST_F(CustomWindowTest, OnlyAFloatingClockFitsItsFontAfterAResize)
{
    TfrmMain main;
    main.show();
    TfrmCustomWindow *clock = openClock(main);
    ASSERT_TRUE(clock);
    clock->Undock();
    clock->resize(668, 180);
    clock->tmrDisplayTimer();
    const int large = clock->labClock()->font().pointSize();
    clock->resize(300, 80);
    clock->tmrDisplayTimer();
    const int small = clock->labClock()->font().pointSize();
    EXPECT_LT(small, large);

    clock->manager()->placeFrame(*clock, DockSite::Master);
    ASSERT_TRUE(clock->isDocked());
    clock->resize(900, 400);
    clock->tmrDisplayTimer();
    EXPECT_EQ(clock->labClock()->font().pointSize(), small);
}

// A clock saved docked goes back into the primary map window while that is shown, else into the main
// window's map panel, where it was and at its size, without its borders and with "UnDock", which floats it
// with its borders again. Let go over the shown map with docking unlocked, a floating clock docks there.
TEST_F(CustomWindowTest, ADockedClockGoesBackOntoTheMapOrIntoTheMapPanel_Issue140)
{
    TfrmMain main;
    main.show();
    TfrmCarTracker *map = floatingPrimaryMap(main);
    ASSERT_TRUE(map);
    IniFile layout(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    const QString section = QStringLiteral("Clock_0");
    for (const auto &[key, value] : {std::pair{"Left", 20}, {"Top", 30}, {"Width", 150}, {"Height", 50}})
        layout.writeInteger(section, QLatin1String(key), value);
    layout.writeBool(section, QStringLiteral("Docked"), true);
    layout.writeBool(section, QStringLiteral("HideBorder"), true);
    layout.writeBool(section, QStringLiteral("mnuDate"), true);

    TfrmCustomWindow *onMap = openClock(main);
    ASSERT_TRUE(onMap);
    onMap->LoadSettings(layout, section);
    EXPECT_EQ(onMap->dockSite(), DockSite::Overlay);
    EXPECT_EQ(onMap->parentWidget(), map->imgWTrack());
    EXPECT_EQ(onMap->geometry(), QRect(20, 30, 150, 50));
    EXPECT_TRUE(onMap->isVisible());
    EXPECT_TRUE(onMap->item(QStringLiteral("mnuUnDock"))->isVisible());
    EXPECT_FALSE(onMap->captionShown());
    IniFile saved(folder.path() + QStringLiteral("/saved.ini"), IniFile::Mode::InMemory);
    onMap->SaveSettings(saved, section);
    EXPECT_TRUE(saved.readBool(section, QStringLiteral("Docked")));
    EXPECT_EQ(saved.readInteger(section, QStringLiteral("Left")), 20);
    EXPECT_EQ(saved.readInteger(section, QStringLiteral("Top")), 30);

    // The map in the main window's panel: the panel takes the clock.
    map->hide();
    TfrmCustomWindow *inPanel = openClock(main);
    ASSERT_TRUE(inPanel);
    inPanel->LoadSettings(layout, section);
    EXPECT_EQ(inPanel->parentWidget(), main.findChild<QWidget *>(QStringLiteral("pnlTrackMap")));

    inPanel->item(QStringLiteral("mnuUnDock"))->trigger();
    EXPECT_FALSE(inPanel->isDocked());
    EXPECT_TRUE(inPanel->isWindow() && inPanel->isVisible());
    EXPECT_FALSE(inPanel->checked(QStringLiteral("mnuHideBorders")));
    EXPECT_TRUE(inPanel->captionShown());
    EXPECT_FALSE(inPanel->item(QStringLiteral("mnuUnDock"))->isVisible());

    map->show();
    main.menuItem(QStringLiteral("mnuDisableDocking"))->setChecked(false);
    const QPoint overMap = map->imgWTrack()->mapToGlobal(QPoint(40, 60));
    inPanel->move(overMap);
    ASSERT_TRUE(inPanel->dropAt(overMap));
    EXPECT_EQ(inPanel->parentWidget(), map->imgWTrack());
    EXPECT_TRUE(inPanel->checked(QStringLiteral("mnuHideBorders")));
}

// The legend's bars are colour bands the size of a row with readable labels, not lines hidden under their
// edges: left of each label the band shows the track's, a flag's or the pit lane's colour.
TEST_F(CustomWindowTest, TheLegendBarsShowTheTrackAndFlagColours_Issue141)
{
    TfrmMain main;
    main.show();
    LiveSessionInfo.RunType = QStringLiteral("R");
    auto *map = qobject_cast<TfrmCarTracker *>(main.programWindow(TfrmCarTracker::PrimaryKey));
    ASSERT_TRUE(map);
    map->Settings.BGColor = clBlack;
    map->Settings.TrackColor = clSilver;
    map->Settings.TrackWidth = 5;
    main.menuItem(QStringLiteral("mnuMapLegend"))->trigger();
    auto *legend = qobject_cast<TfrmLegend *>(main.programWindow(QStringLiteral("frmLegend")));
    ASSERT_TRUE(legend);
    legend->Undock();
    legend->resize(635, 400);
    legend->show();
    legend->UpdateDisplay();
    const QImage &image = legend->image();

    const QFontMetrics metrics(legend->font());
    LegendInput input;
    input.symbolSize = LegendSymbolSize(metrics.height());
    input.clientHeight = image.height();
    input.sessionType = QStringLiteral("R");
    input.pitColor = PitColor;
    input.trackColor = clSilver;
    input.textWidth = [&metrics](const QString &text) { return metrics.horizontalAdvance(text); };
    const LegendPlan plan = LegendLayout(input);
    ASSERT_EQ(plan.bars.size(), 4);
    const TColor fills[] = {clSilver, clYellow, clRed, PitColor};
    for (int i = 0; i < 4; ++i) {
        const LegendBar &bar = plan.bars[i];
        EXPECT_GE(bar.height, metrics.height() - 2) << i;
        const QPoint beforeLabel((bar.left + bar.labelAt.x()) / 2, bar.centreY);
        EXPECT_EQ(image.pixelColor(beforeLabel), ToArgb(fills[i])) << bar.label.toStdString();
    }
}
