#include "mainwindow/DisplayPass.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "ui/widgets/StringGridView.h"
#include "windows/strategy/TfrmPitStopCalculator.h"
#include "windows/strategy/TfrmPitWindows.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

class PitWindowsWindowTest : public ::testing::Test
{
protected:
    PitWindowsWindowTest()
        : scope(dialogs)
    {
        ResetModelGlobals();
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.TotalLaps = 60;
        LiveSessionInfo.TrackLength = 2.5;
        SelectDisplayView();
        main.show();
    }
    ~PitWindowsWindowTest() override { ResetModelGlobals(); }

    TfrmPitWindows *open()
    {
        QAction *item = main.menuItem(QStringLiteral("mnuPitWindows"));
        if (!item || !item->isEnabled())
            return nullptr;
        item->trigger();
        return qobject_cast<TfrmPitWindows *>(main.programWindow(QStringLiteral("frmPitWindows")));
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope;
    TfrmMain main;
};

} // namespace

// Ctrl+Shift+F2's item brings up the window docked beside the live sections, with its table titled and a
// chart drawn at the chart's own size; the hidden items stay off.
TEST_F(PitWindowsWindowTest, OpensDockedWithTableAndChart)
{
    TfrmPitWindows *window = open();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isDocked());
    EXPECT_EQ(window->dockSite(), DockSite::Main);
    EXPECT_EQ(window->grid().columnCount(), 8);
    EXPECT_EQ(window->grid().title(5), "Next(#Rq)");
    EXPECT_GE(window->gridView()->minimumWidth(), 200);

    window->UpdateDisplay();
    EXPECT_FALSE(window->chartImage().isNull());
    EXPECT_EQ(window->chartImage().size(),
              window->findChild<QWidget *>(QStringLiteral("imgPitWindows"))->size());

    for (const char *name : {"mnuDrawDriver", "mnuPitWindowsExcludeOtherClasses"}) {
        QAction *item = window->item(QLatin1String(name));
        ASSERT_TRUE(item) << name;
        EXPECT_FALSE(item->isVisible() || item->isChecked() || item->isEnabled()) << name;
    }
    EXPECT_TRUE(window->item(QStringLiteral("mnuPitStopCalculator"))->isEnabled());
    EXPECT_TRUE(window->item(QStringLiteral("mnuZoomInPitWindows"))->isCheckable());
}

// The timer alone refreshes the window: the display pass's notice finds it running and does nothing, and a
// tick refreshes a floating window only while it is shown.
TEST_F(PitWindowsWindowTest, RefreshesOnItsOwnTimerOnlyWhileSeen)
{
    TfrmPitWindows *window = open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->displayTimer().isActive());
    int fills = window->fillCount();
    Q_EMIT DisplayNotice::program().changed(DisplayChange::PitStops);
    EXPECT_EQ(window->fillCount(), fills);

    window->Undock();
    window->show();
    fills = window->fillCount();
    window->UpdateDisplay();
    EXPECT_EQ(window->fillCount(), fills + 1);
    EXPECT_TRUE(window->displayTimer().isActive());
    window->hide();
    window->UpdateDisplay();
    EXPECT_EQ(window->fillCount(), fills + 1);
}

// Its section keeps where it stood and its checks; undocking writes the section at once, and a load copies
// "Use Telemetry Fuel" into the model's option.
TEST_F(PitWindowsWindowTest, KeepsItsSettings)
{
    TfrmPitWindows *window = open();
    ASSERT_TRUE(window);
    window->setFloating(true);
    QCoreApplication::processEvents();
    const IniFile saved(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    EXPECT_FALSE(saved.readBool(QStringLiteral("frmPitWindows"), QStringLiteral("Docked"), true));

    IniFile settings(folder.path() + QStringLiteral("/layout.ini"), IniFile::Mode::InMemory);
    window->item(QStringLiteral("mnuUseTelemetryFuel"))->setChecked(false);
    window->SaveSettings(settings, window->key());
    window->item(QStringLiteral("mnuUseTelemetryFuel"))->setChecked(true);
    UseTelemetryFuel = true;
    window->LoadSettings(settings, window->key());
    EXPECT_FALSE(window->isDocked());
    EXPECT_FALSE(window->item(QStringLiteral("mnuUseTelemetryFuel"))->isChecked());
    EXPECT_FALSE(UseTelemetryFuel);
}

// Unchecking "Show All Cars" cuts the table back; with no selected or followed car the refresh that follows
// shows no row and checks the item again.
TEST_F(PitWindowsWindowTest, ShowAllCarsCutsTheTableBack)
{
    TfrmPitWindows *window = open();
    ASSERT_TRUE(window);
    window->item(QStringLiteral("mnuShowAllPitWindows"))->trigger();
    EXPECT_EQ(window->grid().rowCount(), 2);
    EXPECT_TRUE(window->item(QStringLiteral("mnuShowAllPitWindows"))->isChecked());
}

// A refresh lists the cars in running order and draws their bands on the chart beside their rows.
TEST_F(PitWindowsWindowTest, FillsTheTableAndDrawsTheBands)
{
    const qint32 index = FindCompetitor(QStringLiteral("7"), -1, true);
    ASSERT_GE(index, 0);
    TCompetitorInfo &car = LiveCompetitors[index];
    car.Rank = 1;
    car.Laps = 20;
    car.CrossingLap = 21;
    car.Status = QStringLiteral("Active");
    car.LapList.setLength(21);
    ResultsOrder = TArrayOfScoreboard{TScoreboard{}, TScoreboard{QStringLiteral("7"), index, 20}};
    SelectDisplayView();
    TfrmPitWindows *window = open();
    ASSERT_TRUE(window);
    window->UpdateDisplay();
    EXPECT_EQ(window->grid().cell(1, 1), "7");
    const QImage before = window->chartImage();
    // The car's disc moves on with its laps.
    LiveCompetitors[index].Laps = 39;
    LiveCompetitors[index].CrossingLap = 40;
    LiveCompetitors[index].LapList.setLength(40);
    window->UpdateDisplay();
    EXPECT_NE(window->chartImage(), before);
}

// "Pit Stop Calculator..." makes the calculator once and shows it; its buttons redraw the window.
TEST_F(PitWindowsWindowTest, OpensThePitStopCalculator)
{
    TfrmPitWindows *window = open();
    ASSERT_TRUE(window);
    window->item(QStringLiteral("mnuPitStopCalculator"))->trigger();
    TfrmPitStopCalculator *calculator = window->pitStopCalculator();
    ASSERT_TRUE(calculator);
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_EQ(calculator->windowTitle(), "Pit Stop Calculator");
    const int fills = window->fillCount();
    calculator->btnResetClick();
    EXPECT_EQ(window->fillCount(), fills + 1);
    calculator->hide();
    window->item(QStringLiteral("mnuPitStopCalculator"))->trigger();
    EXPECT_EQ(window->pitStopCalculator(), calculator);
}
