/*
 * Drives the lap chart window and its graph through the main window, over a short race written
 * straight into the model. The model is filled first, then the main window opens the chart from
 * its menu and a refresh builds the grid. From there the tests follow a selected cell into the
 * details panel, the highlighted car and the time card, and check the window's caption and the
 * printed graph. Column 3 is lap 2 throughout, and rows 1 to 3 are cars 7, 3 and 12.
 */
#include "LapChartFixture.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/FakeTimeCards.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "support/PdfPages.h"
#include "support/Screenshot.h"
#include "ui/widgets/StringGridView.h"
#include "windows/reports/lapchart/TfrmLapChart.h"
#include "windows/reports/lapchart/TfrmLapChartGraph.h"

#include <QAction>

namespace {

// Cars 7, 3 and 12 over two laps of a race (12 pitting under yellow on lap 2), shown in the lap chart.
class LapChartWindowTest : public LapChartTest
{
protected:
    // An assertion that fails here makes the test framework skip the test body, so the tests can
    // use `window` without checking it again.
    void SetUp() override
    {
        LapChartTest::SetUp();
        for (const char *number : {"7", "3", "12"})
            addCar(QString::fromLatin1(number));
        // The cars are completed in the same order on each lap, which sets their rows. Car 3 stays
        // 1.5 s behind car 7, while car 12 drops from 4 s to 9 s on lap 2.
        for (int lap = 0; lap <= 2; ++lap) {
            complete(0, lap, lap * 90000);
            complete(1, lap, lap * 90000 + 1500);
            if (lap < 2)
                complete(2, lap, lap * 90000 + 4000);
            else
                complete(2, lap, lap * 90000 + 9000, QStringLiteral("Y"), QStringLiteral("P"));
        }
        main = std::make_unique<TfrmMain>();
        main->show();
        auto cards = std::make_unique<FakeTimeCards>();
        // The main window takes ownership of the fake, so a plain pointer is kept before the move.
        // It is valid until `main` is reset.
        timeCards = cards.get();
        main->neighbours().timeCards = std::move(cards);
        main->menuItem(QStringLiteral("mnuLapChart"))->trigger();
        window = qobject_cast<TfrmLapChart *>(main->programWindow(QStringLiteral("frmLapChart")));
        ASSERT_TRUE(window);
        window->item(QStringLiteral("mnuRefresh"))->trigger();
    }
    void TearDown() override
    {
        // The chart goes first, then the main window, and the model is reset last, when neither of
        // them is left to read it.
        delete window;
        main.reset();
        LapChartTest::TearDown();
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    PdfPrintServiceScope printing;
    std::unique_ptr<TfrmMain> main;
    TfrmLapChart *window = nullptr;
    FakeTimeCards *timeCards = nullptr;
};

TEST_F(LapChartWindowTest, ShowsTheRaceAndNamesTheSessionInItsCaption)
{
    const GridModel &grid = window->gridView()->grid();
    EXPECT_EQ(grid.cell(3, 0), u"2");
    EXPECT_EQ(grid.cell(3, 3), u"12YP");
    EXPECT_TRUE(window->windowTitle().startsWith(u"Lap Chart [R1 at ")) << window->windowTitle().toStdString();
    SaveScreenshot(*window, QStringLiteral("lapchart-window.png"));

    // A practice run changes only the caption: the grid keeps the race it showed before.
    LiveSessionInfo.RunType = QStringLiteral("P");
    window->refreshNow();
    EXPECT_EQ(window->windowTitle(), u"Lap Chart only valid for Race Sessions");
    EXPECT_EQ(grid.cell(3, 3), u"12YP");

    // Docking has to be enabled before the drop can succeed. Once docked, the window carries its
    // plain name, even though the run type is still P.
    main->menuItem(QStringLiteral("mnuDisableDocking"))->setChecked(false);
    ASSERT_TRUE(main->dockManager().dropOnSite(*window, DockSite::Master));
    window->refreshNow();
    EXPECT_EQ(window->windowTitle(), u"Lap Chart");
}

// The graph's Print: the print dialog, then the chart alone on one page of the paper chosen, within its
// margins (15 % of the page at the sides, 22 % above and below).
TEST_F(LapChartWindowTest, TheGraphPrintsItsChartOnOnePageOfThePaperChosen)
{
    main->menuItem(QStringLiteral("mnuLapGraph"))->trigger();
    // The graph is owned by this test and is destroyed at its end, before TearDown closes the main
    // window.
    std::unique_ptr<TfrmLapChartGraph> graph(
        qobject_cast<TfrmLapChartGraph *>(main->programWindow(QStringLiteral("frmLapChartGraph"))));
    ASSERT_TRUE(graph);
    const QString pdf = folder.path() + QStringLiteral("/graph.pdf");
    // The printer choice is queued before Print is triggered. The dialog is offered the name "Lap
    // Chart.pdf", but the page goes to the file named in this reply. A4 in landscape is 842 points
    // wide.
    dialogs.queuePrinter(PrintToPdfFile(pdf, QPageSize::A4, QPageLayout::Landscape));
    graph->item(QStringLiteral("mnuPrint"))->trigger();
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_TRUE(dialogs.questions()[0].print.fileName.endsWith(QStringLiteral("/Lap Chart.pdf")));
    const QList<PdfPage> pages = ReadPdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NEAR(pages[0].size.width(), 842, 1);
    const QRectF inked = pages[0].inked();
    ASSERT_FALSE(inked.isEmpty());
    // The limits are shares of the printable area in points: if it were 800 wide, the ink would
    // have to begin at least 120 points in from its left edge. Half a point is allowed for
    // rounding.
    const QRectF area = printing.printer().pageLayout().paintRect(QPageLayout::Point);
    EXPECT_GE(inked.left(), area.left() + area.width() * 0.15 - 0.5);
    EXPECT_LE(inked.right(), area.right() - area.width() * 0.15 + 0.5);
    EXPECT_GE(inked.top(), area.top() + area.height() * 0.22 - 0.5);
    EXPECT_LE(inked.bottom(), area.bottom() - area.height() * 0.22 + 0.5);
}

TEST_F(LapChartWindowTest, SelectingACellShowsItsLapAndGaps)
{
    window->selectCell(3, 2);
    const LapChartDetails &shown = window->details();
    EXPECT_EQ(shown.nr, u"3");
    EXPECT_EQ(shown.lap, u"2");
    EXPECT_EQ(shown.leader, u"7");
    EXPECT_EQ(shown.carInFront, u"7");
    EXPECT_EQ(shown.driver, u"Driver 3");
    EXPECT_FALSE(shown.behindLeader.isEmpty());
    EXPECT_EQ(window->HighlightCar, u"3");

    // The leader's own cell names car 7 as leader, but leaves the car in front and the gap empty.
    window->selectCell(3, 1);
    EXPECT_EQ(window->details().leader, u"7");
    EXPECT_TRUE(window->details().gapBehind.isEmpty());
    EXPECT_TRUE(window->details().carInFront.isEmpty());

    // Row 0 holds the lap titles and no car, so selecting it clears every detail.
    window->selectCell(3, 0);
    EXPECT_EQ(window->details(), LapChartDetails{});

    // The model lost the lap since the build: the panel empties.
    window->selectCell(3, 3);
    // A length of 2 keeps laps 0 and 1. The grid still shows 12YP, so the second selection proves
    // that the details are read from the model and not from the cell.
    LiveCompetitors[2].LapList.setLength(2);
    window->selectCell(3, 3);
    EXPECT_EQ(window->details(), LapChartDetails{});
}

TEST_F(LapChartWindowTest, DoubleClickOpensTheTimeCardOfTheCarWithoutMarks)
{
    // The selected cell reads 12YP; the time card has to be asked for "12", and just once.
    window->selectCell(3, 3);
    window->openTimeCard();
    EXPECT_EQ(timeCards->shown, QStringList{"12"});
}

} // namespace
