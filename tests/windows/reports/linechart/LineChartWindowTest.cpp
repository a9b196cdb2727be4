/*
 * The line chart window is driven through the main window over a small practice log, with fakes
 * standing in for the time cards and the lap time graph. The fixture fills the session, track and
 * competitor globals, logs three crossings, opens the chart and refreshes it, so each test starts
 * from a filled grid. Tests then click cells by column and row and look at what reached the fakes,
 * the dialogs, the details panel or the chart's own running order window.
 */
#include "common/TimeText.h"
#include "mainwindow/FakeTimeCards.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/StringGridView.h"
#include "windows/race/RaceWindows.h"
#include "windows/race/TfrmRunningOrder.h"
#include "windows/reports/linechart/TfrmLineChart.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// Records the cars it is given in call order, so a test can see which car the chart passed on.
struct FakeGraph : GraphAnalysisHooks
{
    void AddCarToGraph(const QString &number) override { cars << number; }
    QStringList cars;
};

// A practice on a track of "SF" and "T1" whose crossing log holds cars 7, 3 and 12 over SF in that order
// (12 under yellow, through the pit lane), read by the shown line chart.
class LineChartWindowTest : public ::testing::Test
{
protected:
    LineChartWindowTest()
    {
        // The models are global and may hold another test's data, so they are emptied before the
        // main window is shown and the session is filled in.
        ResetModelGlobals();
        main.show();
        LiveSessionInfo.SessionCode = QStringLiteral("P1");
        LiveSessionInfo.RunType = QStringLiteral("P");
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
        // One tick per millisecond makes the logged elapsed times plain milliseconds: 1000 is one
        // second.
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        for (const char *name : {"SF", "T1"}) {
            TTimeLine line;
            line.Name = line.TrackLine = QString::fromLatin1(name);
            // The size is read before the line is appended, which puts SF at 0 and T1 at 100.
            line.LapDistance = Track.TimeLines.size() * 100.0;
            Track.TimeLines.append(line);
        }
        Track.ControlLine = QStringLiteral("SF");
        for (const char *number : {"7", "3", "12"}) {
            TCompetitorInfo car;
            car.Number = QString::fromLatin1(number);
            car.Status = QStringLiteral("Active");
            LiveCompetitors.append(car);
        }
        SelectDisplayView();
        log("7", 1000, "G", "T");
        log("3", 2000, "G", "T");
        log("12", 3000, "Y", "P");
        main.menuItem(QStringLiteral("mnuLineChart"))->trigger();
        window = qobject_cast<TfrmLineChart *>(main.programWindow(QStringLiteral("frmLineChart")));
        auto cards = std::make_unique<FakeTimeCards>();
        // The plain pointer is taken before ownership moves to the main window's neighbours. It
        // stays usable as long as they hold the fake.
        timeCards = cards.get();
        main.neighbours().timeCards = std::move(cards);
        auto graph = std::make_unique<FakeGraph>();
        graphs = graph.get();
        main.neighbours().graphAnalysis = std::move(graph);
        // The constructor cannot use a fatal assertion, so a missing window is passed over here
        // and each test asserts it first.
        if (window)
            window->item(QStringLiteral("mnuRefresh"))->trigger();
    }
    ~LineChartWindowTest() override
    {
        delete window; // the program's windows live as long as the program, not a test's main window
        ResetModelGlobals();
    }

    // Writes a crossing of SF on lap 1, so the logged cars share one column of the first slot. The
    // session code has to match the live session's. TOD is a fixed offset above the elapsed time,
    // so both give the same order.
    void log(const char *car, qint64 elapsed, const char *flag, const char *crossing)
    {
        DbTable table = main.sessionDatabase()->connection().table(u"LineCrossingLog");
        table.insert(table.row()
                         .set(u"SessionCode", QStringLiteral("P1"))
                         .set(u"Number", QString::fromLatin1(car))
                         .set(u"TimeLine", QStringLiteral("SF"))
                         .set(u"ElapsedTime", elapsed)
                         .set(u"TOD", 36000000 + elapsed)
                         .set(u"TrackStatus", QString::fromLatin1(flag))
                         .set(u"CrossingStatus", QString::fromLatin1(crossing))
                         .set(u"Lap", 1));
    }
    // The cell and the modifier keys are stored first, because the double-click handler takes no
    // arguments and works on the stored click.
    void doubleClick(int column, int row, Qt::KeyboardModifiers keys = {})
    {
        window->setClicked(column, row, keys);
        window->doubleClickClicked();
    }
    static QStringList numbers(const TRunningOrderArray &order)
    {
        QStringList cars;
        // Entries without a number are passed over, so a blank placeholder does not show up in the
        // comparison.
        for (const auto &entry : order)
            if (!entry.Number.isEmpty())
                cars << entry.Number;
        return cars;
    }

    MainSettingsFolder folder;
    // The scripted dialogs and their scope are declared before the main window, so they are in
    // place when it is built and outlast it.
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    TfrmLineChart *window = nullptr;
    FakeTimeCards *timeCards = nullptr;
    FakeGraph *graphs = nullptr;
};

TEST_F(LineChartWindowTest, ReadsTheLogIntoItsColumns)
{
    ASSERT_TRUE(window);
    const GridModel &grid = window->chartGrid().crossings();
    EXPECT_EQ(grid.cell(1, 1), u"SF");
    EXPECT_EQ(grid.cell(2, 1), u"T1");
    // Row 0 carries the lap heading and row 1 the line names, so crossings start at row 2: car 7
    // in row 2, car 3 in row 3 and car 12 in row 4.
    EXPECT_TRUE(grid.cell(1, 0).startsWith(u"1 L ("));
    EXPECT_EQ(grid.cell(1, 2), u"7");
    // The flag and crossing letters follow the number for yellow and pit lane. Car 7, logged with
    // G and T, shows its number alone.
    EXPECT_EQ(grid.cell(1, 4), u"12YP");
}

// Floating, the chart stays on top; beside the crossings stands the empty 5 × 5 details grid. A font the
// settings give the window resizes the grids at the next refresh, crossing columns three digits + 2 wide.
TEST_F(LineChartWindowTest, FloatsOnTopAndTakesANewFontAtTheNextRefresh)
{
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const auto *details = window->findChild<StringGridView *>(QStringLiteral("sgdDetails"));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->grid().columnCount(), 5);
    EXPECT_EQ(details->grid().rowCount(), 5);

    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(20);
    // Setting the font is not enough for the sizes checked below; the refresh that follows applies
    // it to the grid.
    window->setFont(font);
    window->refreshNow();
    const QFontMetrics metrics(font);
    const GridModel &grid = window->chartGrid().crossings();
    EXPECT_EQ(grid.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("XXX")) + 2);
    EXPECT_EQ(grid.rowHeight(3), metrics.height() + 2);
}

TEST_F(LineChartWindowTest, ATimelineLabelFreezesTheSecondRunningOrderAtThatLine)
{
    ASSERT_TRUE(window);
    LiveSessionInfo.ElapsedSeconds = 600.0006; // 600000.6 ticks: rounded to 600001
    doubleClick(1, 1);
    TfrmRunningOrder *order = OpenLineChartRunningOrder(main);
    ASSERT_TRUE(order);
    EXPECT_EQ(numbers(order->FrozenOrder()), (QStringList{"7", "3", "12"}));
    EXPECT_EQ(order->freezeLap(), 0);
    // The title shows the rounded ticks turned back into seconds: 600001 ticks at 1000 a second
    // are 600.001.
    EXPECT_TRUE(order->windowTitle().endsWith(SecondsToTimeText(600.001, true, 4)))
        << order->windowTitle().toStdString();
    EXPECT_EQ(order->refreshInterval(), 1000);
    EXPECT_TRUE(order->isVisible());
    EXPECT_FALSE(order->item(QStringLiteral("mnuStartGrid"))->isChecked());
    EXPECT_EQ(order->windowColor(), 0x800080);

    doubleClick(1, 1);
    EXPECT_EQ(OpenLineChartRunningOrder(main), order); // the same window again
    EXPECT_TRUE(dialogs.texts().isEmpty());
    delete order;
}

TEST_F(LineChartWindowTest, Issue140_TheBridgesCrossingsRebuildTheChartsOwnRunningOrder)
{
    ASSERT_TRUE(window);
    ASSERT_TRUE(main.RebuildLineChartOrder);
    main.RebuildLineChartOrder(); // no running order of the chart yet: nothing to do
    TfrmRunningOrder *order = OpenLineChartRunningOrder(main);
    ASSERT_TRUE(order);
    order->setRefreshInterval(0);
    order->show();
    // Car 5 joins the cars on track.
    TCompetitorInfo car;
    car.Number = QStringLiteral("5");
    car.Status = QStringLiteral("Active");
    LiveCompetitors.append(car);
    // Entry 0 is a placeholder with index -1; the cars follow from entry 1, matching their track
    // positions.
    TrackAndPitOrder.setLength(1);
    TrackAndPitOrder[0].Index = -1;
    for (qint32 i = 0; i < LiveCompetitors.size(); ++i) {
        LiveCompetitors[i].Telemetry.LastLine = QStringLiteral("SF");
        LiveCompetitors[i].TrackPosition = i + 1;
        TrackAndPitOrder.append(TScoreboard{LiveCompetitors[i].Number, i, 0});
    }
    SelectDisplayView();
    // Car 5 must still be absent here, otherwise its presence afterwards would not show that the
    // rebuild added it.
    ASSERT_FALSE(numbers(order->Order()).contains(u"5"));
    main.RebuildLineChartOrder();
    EXPECT_TRUE(numbers(order->Order()).contains(u"5")) << numbers(order->Order()).join(u' ').toStdString();
    delete order;
}

TEST_F(LineChartWindowTest, AFailedFreezeSaysSoAndTheDoubleClickGoesOn)
{
    ASSERT_TRUE(window);
    // The opener is replaced by one that returns no window, which takes the double click down its
    // failure path. The next double click, on a crossing, shows that the chart still responds.
    window->openFreezeWindow = [] { return nullptr; };
    doubleClick(1, 1);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Could not open Freeze Order Window")});
    doubleClick(1, 2);
    EXPECT_EQ(timeCards->shown, QStringList{QStringLiteral("7")});
}

TEST_F(LineChartWindowTest, ACrossingOpensItsCarsTimeCardOrWithCtrlAddsItToTheLastCard)
{
    ASSERT_TRUE(window);
    doubleClick(1, 4, Qt::ControlModifier); // no card open: a card of its own
    EXPECT_EQ(timeCards->shown, QStringList{QStringLiteral("12")});
    QWidget card;
    // The list now holds the address of a local widget. It has to be cleared before the test ends,
    // or it would keep a pointer to a destroyed card.
    main.windowList(WindowRegistration::ListKind::TimeCards).append(&card);
    doubleClick(1, 4, Qt::ControlModifier);
    EXPECT_EQ(timeCards->added, QStringList{QStringLiteral("12")});
    doubleClick(1, 3);
    // The fake keeps its earlier calls, so the first entry is still car 12 from the Ctrl click
    // made without an open card.
    EXPECT_EQ(timeCards->shown, (QStringList{"12", "3"}));
    main.windowList(WindowRegistration::ListKind::TimeCards).clear();

    window->setClicked(1, 4, {});
    window->AddToLapTimeChart();
    EXPECT_EQ(graphs->cars, QStringList{QStringLiteral("12")});
}

TEST_F(LineChartWindowTest, SelectingACrossingFillsThePanelAndHighlightsTheCar)
{
    ASSERT_TRUE(window);
    window->selectCell(1, 3);
    EXPECT_EQ(window->details().number, u"3");
    // The neighbours come from the crossing order at SF: 7, then 3, then 12.
    EXPECT_EQ(window->details().carInFront, u"# 7");
    EXPECT_EQ(window->details().carBehind, u"# 12");
    EXPECT_EQ(window->HighlightCar, u"3");
}

} // namespace
