#include "mainwindow/DisplayPass.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "windows/race/TfrmRunningOrder.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// A race under yellow with the cars on track in the order given, all of them running.
void setTrackOrder(std::initializer_list<const char *> numbers)
{
    ClearCompetitors();
    TrackAndPitOrder.setLength(1);
    TrackAndPitOrder[0].Index = -1;
    for (const char *number : numbers) {
        TCompetitorInfo car;
        car.Number = QString::fromLatin1(number);
        car.Status = QStringLiteral("Active");
        car.Telemetry.LastLine = QStringLiteral("SF");
        TrackAndPitOrder.append(TScoreboard{car.Number, qint32(LiveCompetitors.size()), 0});
        LiveCompetitors.append(car);
    }
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TrackStatus = QStringLiteral("Y");
    LiveSessionInfo.TicksPerMs = 1;
    SelectDisplayView();
}

QStringList shownNumbers(TfrmRunningOrder &window)
{
    GridModel &grid = window.grid();
    const int nr = grid.findTitle(QStringLiteral("Nr"));
    QStringList numbers;
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (!grid.cell(nr, row).isEmpty())
            numbers << grid.cell(nr, row).remove(u'Y');
    }
    return numbers;
}

} // namespace

// F9's item opens the window filled; each feed pass's notice refills it from the track order, which under
// the caution starts behind the safety car; a double click on a number hides that car after a Yes.
TEST(RunningOrderWindowTest, OpensFilledRefillsAfterEachPassAndHidesACar)
{
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    ResetModelGlobals();
    setTrackOrder({"7", "3", "12"});
    TfrmMain main;
    main.show();
    QAction *item = main.menuItem(QStringLiteral("mnuRunningOrder"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    auto *window = qobject_cast<TfrmRunningOrder *>(main.programWindow(QStringLiteral("frmRunningOrder")));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(shownNumbers(*window), QStringList({"7", "3", "12"}));

    setTrackOrder({"7", "3", "SC", "12", "5"});
    Q_EMIT DisplayNotice::program().changed(DisplayChange::EventDrivenWindows);
    EXPECT_EQ(shownNumbers(*window), QStringList({"12", "5", "7", "3"}));

    const int nr = window->grid().findTitle(QStringLiteral("Nr"));
    dialogs.queueButton(Dialogs::Button::Abort);
    window->hideCarAt(nr, 2);
    EXPECT_TRUE(window->HiddenCars().isEmpty());
    dialogs.queueButton(Dialogs::Button::Yes);
    window->hideCarAt(nr, 2);
    ASSERT_FALSE(dialogs.questions().isEmpty());
    EXPECT_EQ(dialogs.questions().last().text, u"Hide Car 5?");
    EXPECT_EQ(window->HiddenCars(), QStringList({"5"}));
    EXPECT_EQ(LiveCompetitors[4].Status, u"(Active)");
    Q_EMIT DisplayNotice::program().changed(DisplayChange::EventDrivenWindows);
    EXPECT_EQ(shownNumbers(*window), QStringList({"12", "7", "3"}));
    delete window;
    ResetModelGlobals();
}
