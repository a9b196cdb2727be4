/*
 * Replays a recorded race into the main window's database, opens the lap chart and its graph from
 * the menu, then checks both and saves a picture of each. SetUp does all the feeding, so the
 * windows open over a log that no longer grows. The test drives the graph through its own menu
 * items, with typed input queued in advance.
 */
#include "feed/DecoderFixture.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/LapInfoTable.h"
#include "storage/SessionDatabase.h"
#include "support/RecordedFeed.h"
#include "support/Screenshot.h"
#include "ui/widgets/StringGridView.h"
#include "windows/reports/lapchart/TfrmLapChart.h"
#include "windows/reports/lapchart/TfrmLapChartGraph.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// The demo race decoded into the main window's session database until the leader completes lap 13, with the lap
// chart and its graph open over it; both drawn offscreen into pictures in the build folder for a look by
// eye.
class LapWindowsScreenshotTest : public ::testing::Test, public DecoderFixture
{
protected:
    void SetUp() override
    {
        main.show();
        // The decoder writes through this pointer. It is lent the main window's connection for the
        // replay and set back to null afterwards.
        gear.Database = &main.sessionDatabase()->connection();
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        for (const QByteArray &line : RecordedFeedLines(DemoRaceLog())) {
            process(line);
            // The leader is at index 1, so the list needs more than one entry, and the competitor
            // index found there is checked before it is used.
            if (ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index) &&
                LiveCompetitors[ResultsOrder[1].Index].Laps >= 13)
                break;
        }
        gear.Database = nullptr;
        UpdateLapInfoTable();
        main.menuItem(QStringLiteral("mnuLapChart"))->trigger();
        main.menuItem(QStringLiteral("mnuLapGraph"))->trigger();
        // The cast gives null if the window did not open or is of another type; the test asserts
        // both pointers before using them.
        chart = qobject_cast<TfrmLapChart *>(main.programWindow(QStringLiteral("frmLapChart")));
        graph = qobject_cast<TfrmLapChartGraph *>(main.programWindow(QStringLiteral("frmLapChartGraph")));
    }
    void TearDown() override
    {
        // Runs while main still exists, since members are destroyed after TearDown.
        delete chart;
        delete graph;
    }

    MainSettingsFolder folder;
    // Declared ahead of the scope that refers to it and of the main window, so it is built before
    // both and outlives both.
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    TfrmLapChart *chart = nullptr;
    TfrmLapChartGraph *graph = nullptr;
};

TEST_F(LapWindowsScreenshotTest, BothWindowsShowTheDemoRaceAtLapTwelve)
{
    ASSERT_TRUE(chart && graph);
    ASSERT_EQ(LiveSessionInfo.RunType, u"R");
    chart->resize(700, 300);
    chart->refreshNow();
    const GridModel &grid = chart->gridView()->grid();
    // Lap 12 is in column 13, one past its number.
    EXPECT_EQ(grid.cell(13, 0), u"12");
    EXPECT_FALSE(grid.cell(13, 1).isEmpty());
    EXPECT_TRUE(SaveScreenshot(*chart, QStringLiteral("lapchart-lap12.png")));

    graph->item(QStringLiteral("mnuAllCars"))->trigger();
    ASSERT_EQ(graph->data().series().size(), 8);
    graph->item(QStringLiteral("mnuClearAll"))->trigger();
    EXPECT_EQ(graph->doc().seriesCount(), 0);
    // The comma and blank in a row end the car list, so only 37 is added.
    dialogs.queueInput(QStringLiteral("37, 77"));
    graph->item(QStringLiteral("mnuAddCar"))->trigger();
    EXPECT_EQ(graph->data().series().size(), 1);
    // Car 37 is already charted, so the first trigger adds the other seven and the second adds
    // none.
    graph->item(QStringLiteral("mnuAllCars"))->trigger();
    graph->item(QStringLiteral("mnuAllCars"))->trigger();
    EXPECT_EQ(graph->data().series().size(), 8) << "a car added twice keeps one series";
    for (const LapGraphSeries &series : graph->data().series())
        EXPECT_GE(series.points.size(), 11) << "car " << series.number.toStdString();
    graph->resize(700, 400);
    EXPECT_TRUE(SaveScreenshot(*graph, QStringLiteral("lapgraph-lap12.png")));
}

} // namespace
