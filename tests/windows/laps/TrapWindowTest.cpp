/*
 * Runs the trap speeds window inside a main window and checks the way from the model to the grid
 * text and the sorting by header. The constructor fills the model, then docks and shows the
 * window; the test calls refreshNow before it reads any cell.
 */
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/TF2.h"

#include <QAction>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The trap speeds window over two cars through one trap of a tenth of a mile.
class TrapWindowTest : public ::testing::Test
{
protected:
    // The C locale fixes the decimal point that "144.000" relies on, and the model is complete
    // before the window is shown.
    TrapWindowTest()
    {
        QLocale::setDefault(QLocale::c());
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        TSectionData trap;
        trap.Name = QStringLiteral("TA");
        trap.Type = QStringLiteral("T");
        trap.Length = 0.1;
        Track.SectionList.append(trap);
        Track.SpeedTraps.append(trap);
        Track.Sections = 1;
        addCar("1", 1, 2500);
        addCar("2", 2, 2000);
        SelectDisplayView();
        main.dockManager().adopt(window);
        window.show();
    }
    // This body runs before the members are destroyed, so the model is reset while both windows
    // still exist.
    ~TrapWindowTest() override
    {
        ResetModelGlobals();
        QLocale::setDefault(QLocale::system());
    }

    static void addCar(const char *number, int rank, qint64 time)
    {
        TCompetitorInfo car;
        car.Number = QString::fromLatin1(number);
        car.Rank = rank;
        car.Laps = 1;
        car.Selected = true;
        car.FastTime = 70000;
        TSectionTimes entry;
        entry.SectionTime = time;
        entry.Lap = 1;
        car.BestSections.Sections.append(entry);
        LiveCompetitors.append(car);
    }
    // Row 0 holds the titles, so the cars start at row 1; column 2 is the car number.
    QStringList numbers()
    {
        QStringList shown;
        for (int row = 1; row < window.grid().rowCount(); ++row)
            shown.append(window.grid().cell(2, row));
        return shown;
    }

    // Members are destroyed in reverse order, so the window goes before the main window it was
    // given, and the scripted dialogs outlive both.
    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    TF2 window{main};
};

TEST_F(TrapWindowTest, ShowsTheSpeedsAndSortsByAHeader)
{
    window.refreshNow();
    ASSERT_EQ(window.grid().title(5), "TA");
    EXPECT_EQ(window.grid().cell(5, 1), "144.000");
    EXPECT_EQ(numbers(), QStringList({"1", "2"}));
    window.headerDoubleClicked(6); // the trap's Delta sorts by its time
    // Ascending by time puts car 2 with 2000 before car 1 with 2500.
    EXPECT_EQ(numbers(), QStringList({"2", "1"}));
    window.headerDoubleClicked(6);
    EXPECT_EQ(numbers(), QStringList({"1", "2"})) << "the same header again: descending";
}

} // namespace
