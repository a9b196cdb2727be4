/*
 * Drives the best lap window inside a main window over a live race of two cars, using cell clicks
 * and menu items. A test fills the grid with refreshNow(), queues the answers for the dialogs, and
 * then triggers an item; the answers must be queued first because the dialogs come up while the
 * item runs. The outcome is read from the grid, the recorded dialogs and the live model.
 */
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "support/WaitUntil.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/BestLapFixture.h"
#include "windows/laps/TF4.h"

#include <QAction>
#include <QLocale>

namespace {

using Button = Dialogs::Button;

// The best lap analysis window over a live race: car 1's fast lap is lap 1, its lap 2 slower than car 2's
// fast lap.
class BestLapWindowTest : public BestLapFixture
{
protected:
    void SetUp() override
    {
        // The C locale keeps number texts the same on every machine; TearDown goes back to the
        // system's locale.
        QLocale::setDefault(QLocale::c());
        BestLapFixture::SetUp();
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.Decimals = 3;
        // Car 1 laps in 69000 and 71500 and car 2 in 70000, so car 1 leads on lap 1 and falls
        // behind once that lap no longer counts.
        addCar(QStringLiteral("1"), 1, {{30000, 39000, 2000}, {30000, 41500, 2000}});
        addCar(QStringLiteral("2"), 2, {{30000, 40000, 2000}});
        for (TCompetitorInfo &car : LiveCompetitors)
            car.OverallBestTime = car.FastTime;
        SelectDisplayView();
        main.dockManager().adopt(window);
        window.show();
        // Drops whatever was recorded while the windows were set up, so that a test counts its own
        // dialogs only.
        dialogs.clear();
    }
    void TearDown() override
    {
        BestLapFixture::TearDown();
        QLocale::setDefault(QLocale::system());
    }

    // Looks the car up afresh each time, as a refresh can move it to another row. Row 0 is the
    // header and -1 means the car is not shown.
    int gridRow(const char *number)
    {
        GridModel &grid = window.grid();
        for (int row = 1; row < grid.rowCount(); ++row)
            if (grid.cell(2, row).trimmed() == QLatin1String(number))
                return row;
        return -1;
    }
    void command(const char *name, const char *number)
    {
        // The click picks the car that the menu item then works on, so the grid must have been
        // filled before.
        window.cellClicked(2, gridRow(number));
        window.item(QString::fromLatin1(name))->trigger();
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    // Members are destroyed in reverse order: the window goes before the main window it refers to,
    // and the scope before the dialogs it refers to.
    DialogsScope scope{dialogs};
    TfrmMain main;
    TF4 window{main};
};

TEST_F(BestLapWindowTest, ShowsEveryCarsFastLap)
{
    window.refreshNow();
    EXPECT_EQ(window.grid().cell(4, gridRow("1")), "69.000");
    EXPECT_EQ(window.grid().cell(4, gridRow("2")), "70.000");
    EXPECT_EQ(window.windowTitle(), "F4 - Best Lap Analysis");
}

TEST_F(BestLapWindowTest, TheLapLogIsReadOnAThreadOfItsOwnAndTheGridFillsWhenItIsRead)
{
    main.show(); // opens the session database
    ASSERT_TRUE(main.sessionDatabase() && main.sessionDatabase()->isOpen());
    main.sessionDatabase()
        ->connection()
        .table(u"Competitors")
        .insert({{"SessionCode", "R1"}, {"Number", "1"}, {"Class", "GT"}});
    DbTable log = main.sessionDatabase()->connection().table(u"SessionLog");
    // The log's lap 2, at 68500 ms, beats both live laps of car 1, so a cell showing it can only
    // have been filled from the log.
    for (const auto &[lap, time] : {std::pair{1, 70500}, std::pair{2, 68500}})
        log.insert({{"SessionCode", "R1"},
                    {"Number", "1"},
                    {"Driver", "Ann"},
                    {"Laps", lap},
                    {"LapTime", time * LiveSessionInfo.TicksPerMs},
                    {"FastTime", time * LiveSessionInfo.TicksPerMs}});
    window.item(QStringLiteral("mnuUseDatabase"))->trigger();
    const QString reading = QStringLiteral("Reading the lap log...");
    EXPECT_EQ(window.windowTitle(), reading);
    // The title serves as the signal: it changes from the reading text once the log is in, and the
    // grid is not looked at before that.
    ASSERT_TRUE(waitUntil([&] { return window.windowTitle() != reading; }));
    EXPECT_EQ(window.grid().cell(4, gridRow("1")), "1:08.5000") << "the log's best lap";
}

TEST_F(BestLapWindowTest, AbortChangesNothing)
{
    window.refreshNow();
    dialogs.queueButton(Button::Abort);
    command("mnuInvalidateFastLap", "1");
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions().front().text, "Invalidate Lap #1 for Car #1?");
    EXPECT_EQ(dialogs.questions().front().buttons, Button::Yes | Button::Abort);
    // Entry 1 of LapList is lap 1, and its status is still the empty text it began with.
    EXPECT_EQ(LiveCompetitors[0].LapList[1].LapStatus, "");
    EXPECT_EQ(LiveCompetitors[0].FastLap, 1);
}

TEST_F(BestLapWindowTest, InvalidatingTheLeadersFastLapReordersTheRaceAndNamesTheNewLap)
{
    window.refreshNow();
    dialogs.queueButton(Button::Yes);
    command("mnuInvalidateFastLap", "1");
    EXPECT_EQ(LiveCompetitors[0].LapList[1].LapStatus, "INVALIDATED");
    EXPECT_EQ(dialogs.texts().last(),
              "Refresh displays for updated Fast Lap for Car #1. Changed from 1 to 2.");
    // Places in BestTimeOrder count from 1, so entry 1 is the leader: car 2 with 70000 against car
    // 1's remaining 71500.
    EXPECT_EQ(LiveCompetitors[BestTimeOrder[1].Index].Number, "2");
    EXPECT_EQ(window.grid().cell(4, gridRow("1")), "71.500") << "the window is computed again";

    command("mnuResetInvalidatedLaps", "1");
    // With the mark gone lap 1 counts again, and its 69000 puts car 1 back in front.
    EXPECT_EQ(LiveCompetitors[0].FastLap, 1);
    EXPECT_EQ(LiveCompetitors[BestTimeOrder[1].Index].Number, "1");
}

TEST_F(BestLapWindowTest, WithTheTowFilterTheBestNonTowLapIsMarkedWithoutAMessage)
{
    TowFilter = true;
    window.refreshNow();
    // Counted before the command, so that the check below sees just the texts this command adds.
    const int shown = dialogs.texts().size();
    dialogs.queueButton(Button::Yes);
    command("mnuInvalidateFastLap", "1");
    // The same menu item writes another mark while the tow filter is on.
    EXPECT_EQ(LiveCompetitors[0].LapList[1].LapStatus, "TOWLAP");
    EXPECT_EQ(dialogs.texts().size(), shown + 1) << "the question only";
}

TEST_F(BestLapWindowTest, AnUnknownNumberIsAskedForAndNothingHappensWithoutOne)
{
    window.refreshNow();
    // Neither 99 in the grid nor 98 typed below belongs to a car. The row is then clicked by its
    // number, since gridRow("1") would no longer find it.
    window.grid().setCell(2, gridRow("1"), QStringLiteral("99"));
    window.cellClicked(2, 1);
    dialogs.queueInput(QStringLiteral("98"));
    window.item(QStringLiteral("mnuInvalidateFastLap"))->trigger();
    // No confirmation follows the request for a number, so no lap is touched.
    EXPECT_EQ(dialogs.questions().size(), 1) << "the number only";
    EXPECT_EQ(LiveCompetitors[0].FastLap, 1);
}

} // namespace
