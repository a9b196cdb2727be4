#include "mainwindow/DisplayPass.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "ui/grid/CellStyle.h"
#include "windows/race/TfrmLinearMap.h"

#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TfrmLinearMap *openLinearMap(TfrmMain &main)
{
    QAction *item = main.menuItem(QStringLiteral("mnuLinearMap"));
    if (!item || !item->isEnabled())
        return nullptr;
    item->trigger();
    return qobject_cast<TfrmLinearMap *>(main.programWindow(QStringLiteral("frmLinearMap")));
}

// Ten cars two seconds apart on track, car 1 the team car and leader.
void tenCars()
{
    ClearCompetitors();
    Track.TimeLines.setLength(1);
    TrackAndPitOrder.setLength(1);
    TrackAndPitOrder[0].Index = -1;
    ResultsOrder.setLength(1);
    ResultsOrder[0].Index = -1;
    for (int i = 0; i < 10; ++i) {
        TCompetitorInfo car;
        car.Number = car.CarNumber = QString::number(i + 1);
        car.Rank = car.LiveRank = i + 1;
        car.TrackPosition = i + 1;
        car.GapOnTrack = 2000;
        car.Status = QStringLiteral("Active");
        car.CarColor = clBlue;
        car.Telemetry.LastTimeLineIndex = 0;
        car.Telemetry.LastCrossingTime = 600000;
        TrackAndPitOrder.append(TScoreboard{car.Number, i, 0});
        ResultsOrder.append(TScoreboard{car.Number, i, 0});
        LiveCompetitors.append(car);
    }
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
    LiveSessionInfo.TicksPerMs = 1;
    TeamCar = LiveCompetitors[0];
    TeamCarIndex = 0;
    SelectDisplayView();
}

} // namespace

// A fresh window: the marker defaults without keys, transparency within 25-100 percent, time ranges in
// ticks with their bounds in order, a pass-around item that asks only when checked.
TEST(LinearMapWindowTest, SettingsDefaultsAndCommands)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    LiveSessionInfo.TicksPerMs = 10;
    TfrmMain main;
    TfrmLinearMap *map = openLinearMap(main);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->edgeWidth(), 2);
    EXPECT_EQ(map->carAlpha(), 200);
    EXPECT_EQ(map->slowThreshold(), 1.5);
    EXPECT_EQ(map->tmrRefreshDisplay().interval(), 200u);

    const struct
    {
        const char *answer;
        int alpha;
    } transparency[] = {{"100", 255}, {"50", 128}, {"x", 128}, {"10", 64}};
    for (const auto &c : transparency) {
        dialogs.queueInput(QString::fromLatin1(c.answer));
        map->mnuSetCarTransparencyClick();
        EXPECT_EQ(map->carAlpha(), c.alpha) << c.answer;
    }
    dialogs.clear();
    IniFile settings(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    settings.writeInteger(QStringLiteral("frmLinearMap"), QStringLiteral("CarAlpha"), 200);
    map->LoadSettings(settings, QStringLiteral("frmLinearMap"));
    map->mnuSetCarTransparencyClick();
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].defaultText, u"78");

    dialogs.clear();
    dialogs.queueInput(QStringLiteral("1:30"));
    dialogs.queueInput(QStringLiteral("1:00"));
    dialogs.queueInput(QStringLiteral("pit window"));
    map->AddTimeRange();
    ASSERT_EQ(map->customTimeRanges().size(), 1);
    EXPECT_EQ(map->customTimeRanges()[0].StartTime, 600000);
    EXPECT_EQ(map->customTimeRanges()[0].EndTime, 900000);
    EXPECT_EQ(map->customTimeRanges()[0].Description, u"pit window");

    dialogs.clear();
    const qint32 passAround = PassAroundColor;
    dialogs.queueColor(clBlue);
    dialogs.queueInput(QStringLiteral("4"));
    map->item(QStringLiteral("mnuPassAround"))->trigger();
    EXPECT_EQ(dialogs.texts(), (QStringList{"Pass Around Color", "Enter thickness of outline to highlight"}));
    EXPECT_EQ(PassAroundColor, clBlue);
    EXPECT_EQ(map->edgeWidth(), 4);
    dialogs.clear();
    map->item(QStringLiteral("mnuPassAround"))->trigger();
    EXPECT_TRUE(dialogs.questions().isEmpty());
    PassAroundColor = passAround;
}

// "pnlRightSide" docks the map at the main window's right side; "Vertical" turns a floating window on its
// side.
TEST(LinearMapWindowTest, DocksAtTheRightSideAndTurnsVertical)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    TfrmMain main;
    main.show();
    TfrmLinearMap *map = openLinearMap(main);
    ASSERT_TRUE(map);
    map->Undock();
    map->setGeometry(10, 10, 1120, 397);
    map->item(QStringLiteral("mnuVertical"))->trigger();
    EXPECT_EQ(map->geometry().size(), QSize(397, 1120));

    IniFile settings(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    settings.writeBool(QStringLiteral("frmLinearMap"), QStringLiteral("Docked"), true);
    settings.writeString(QStringLiteral("frmLinearMap"), QStringLiteral("DockSite"),
                         QStringLiteral("pnlRightSide"));
    map->LoadSettings(settings, QStringLiteral("frmLinearMap"));
    EXPECT_EQ(map->dockSite(), DockSite::RightSide);
    const QRect docked(map->mapTo(&main, QPoint()), map->size());
    EXPECT_GT(docked.height(), main.height() / 2)
        << docked.x() << "," << docked.y() << " " << docked.width() << "x" << docked.height();
    EXPECT_GT(docked.x(), main.width() / 2);
    EXPECT_TRUE(map->item(QStringLiteral("mnuUndock"))->isVisible());
    IniFile saved(folder.path() + QStringLiteral("/saved.ini"), IniFile::Mode::InMemory);
    map->SaveSettings(saved, QStringLiteral("frmLinearMap"));
    EXPECT_EQ(saved.readString(QStringLiteral("frmLinearMap"), QStringLiteral("DockSite")), u"pnlRightSide");
}

// The main window shown over ten cars on track, with the linear map open.
class LinearMapFieldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        main.show();
        tenCars();
        map = openLinearMap(main);
        ASSERT_TRUE(map);
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope{dialogs};
    TfrmMain main;
    TfrmLinearMap *map = nullptr;
};

// Ten cars two seconds apart behind the team car, drawn horizontally and vertically into PNGs of the build
// folder: the team car's reference line runs through the middle, each car's marker fills its hit zone, and
// a click on a marker names its car.
TEST_F(LinearMapFieldTest, DrawsTheFieldAndNamesTheCarClicked)
{
    map->Undock();
    map->item(QStringLiteral("mnu1Lap"))->trigger();
    map->resize(1120, 397);
    for (const bool horizontal : {true, false}) {
        map->item(horizontal ? QStringLiteral("mnuHorizontal") : QStringLiteral("mnuVertical"))->trigger();
        map->RefreshDisplay();
        const QImage &image = map->image();
        ASSERT_FALSE(image.isNull());
        image.save(QStringLiteral("linear-map-%1.png").arg(horizontal ? u"horizontal" : u"vertical"));
        EXPECT_EQ(map->windowTitle(), u"Linear Map - Car 1");
        const QPoint reference = horizontal ? QPoint(image.width() / 2, 5) : QPoint(5, image.height() / 2);
        EXPECT_EQ(image.pixelColor(reference), ToQColor(TeamCarColor)) << horizontal;
        const THitZone &zone = map->hitZones()[4];
        EXPECT_EQ(zone.Nr, u"5");
        EXPECT_EQ(zone.Gap2Us, 8000);
        ASSERT_TRUE(zone.Zone.isValid());
        // A corner of the zone: inside the marker, beside its number.
        const QColor fill = image.pixelColor(zone.Zone.topRight());
        EXPECT_EQ(fill.blue(), map->carAlpha()) << horizontal; // blue at the car alpha over black
        EXPECT_EQ(fill.red(), 0) << horizontal;
        dialogs.clear();
        map->imgGapMapMouseDown(zone.Zone.center().x(), zone.Zone.center().y());
        ASSERT_EQ(dialogs.questions().size(), 1);
        EXPECT_EQ(dialogs.questions()[0].text, u"Hit Car 5");
    }
}

// Issue 183: the pass draws nothing without cars, so after New Session the map kept the last race's
// markers, and a click on one named its car.
TEST_F(LinearMapFieldTest, ASessionClearedTakesTheMarkersAway_Issue183)
{
    map->RefreshDisplay();
    ASSERT_FALSE(map->hitZones().isEmpty());
    const QRect marker = map->hitZones()[4].Zone;
    ASSERT_TRUE(marker.isValid());

    ClearSessionModel();
    Q_EMIT DisplayNotice::program().changed(DisplayChange::SessionCleared);
    map->RefreshDisplay();
    EXPECT_EQ(map->image().pixelColor(marker.topRight()).alpha(), 0);
    EXPECT_TRUE(map->hitZones().isEmpty());
    map->imgGapMapMouseDown(marker.center().x(), marker.center().y());
    EXPECT_TRUE(dialogs.questions().isEmpty());
}
