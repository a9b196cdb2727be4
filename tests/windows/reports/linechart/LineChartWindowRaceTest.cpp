/*
 * Recorded races are fed line by line into the main window's session database while the line chart
 * window is open on it. Setup connects the decoder's crossing log to that database before any line
 * is processed, then opens the chart through its menu item. One test stops at lap four, saves a
 * screenshot and checks the slot headings; the other refreshes during the race and compares the
 * visible columns with those of a chart rebuilt from the menu.
 */
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/CrossingRows.h"
#include "storage/DbCrossingRows.h"
#include "support/Screenshot.h"
#include "windows/reports/linechart/LineChartView.h"
#include "windows/reports/linechart/TfrmLineChart.h"

#include <QAction>

namespace {

// A recorded race decoded into the main window's session database while the line chart is shown.
class LineChartWindowRaceTest : public LapFeedTest
{
protected:
    LineChartWindowRaceTest()
    {
        ResetModelGlobals();
        main.show();
    }
    void SetUp() override
    {
        // The decoder and the crossing log store both get the main window's connection, so what is
        // decoded lands in the database of the window under test.
        LapFeedTest::SetUp();
        gear.Database = &main.sessionDatabase()->connection();
        m_store = std::make_unique<DbCrossingLogStore>(main.sessionDatabase()->connection());
        LineCrossingLogTable = m_store.get();
        main.menuItem(QStringLiteral("mnuLineChart"))->trigger();
        window = qobject_cast<TfrmLineChart *>(main.programWindow(QStringLiteral("frmLineChart")));
        ASSERT_TRUE(window);
        window->resize(1200, 500);
    }
    void TearDown() override
    {
        delete window; // the program's windows live as long as the program, not a test's main window
        LineCrossingLogTable = nullptr;
        LapFeedTest::TearDown();
    }

    // The texts of the chart's columns from `first` to `last`, every row.
    QStringList columns(int first, int last) const
    {
        const GridModel &grid = window->chartGrid().crossings();
        QStringList texts;
        for (int column = first; column <= last && column < grid.columnCount(); ++column)
            for (int row = 0; row < grid.rowCount(); ++row)
                texts << grid.cell(column, row);
        // Trailing blank texts are dropped, so two readings that differ just in empty cells at the
        // end compare equal, and a range without crossings or headings gives an empty list.
        while (!texts.isEmpty() && texts.last().isEmpty())
            texts.removeLast();
        return texts;
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    TfrmMain main;
    // Declared after the main window and therefore destroyed before it, while the connection it
    // was built on still exists.
    std::unique_ptr<DbCrossingLogStore> m_store;
    TfrmLineChart *window = nullptr;
};

TEST_F(LineChartWindowRaceTest, TheRoadRaceAtLapFourShowsItsSlotsAndLines)
{
    for (const QByteArray &line : recordedRaceLines(QStringLiteral("road-race.log"))) {
        if (line.startsWith("$C")) {
            const QList<QByteArray> f = line.split('\xa6');
            // The lap count is hexadecimal, so "A" would read as 10. The size check keeps a short
            // line from being indexed past its end. The loop stops before the first line that
            // reports lap 4 is processed.
            if (f.size() > CompletedLap::Laps && f[CompletedLap::Laps].toInt(nullptr, 16) >= 4)
                break;
        }
        process(line);
    }
    window->item(QStringLiteral("mnuRefresh"))->trigger();
    window->view().setTopLeft(1, 2);
    ASSERT_TRUE(SaveScreenshot(*window, QStringLiteral("linechart-road-race.png")));

    const int lines = int(Track.TimeLines.size());
    ASSERT_GT(lines, 1);
    ASSERT_GE(LapDetails.size(), 4);
    const GridModel &grid = window->chartGrid().crossings();
    for (int slot = 0; slot < 4; ++slot) {
        // Column 0 holds the index, so slots start at column 1. With three timelines, slot 2
        // starts at column 2 * 3 + 1 = 7.
        const int first = slot * lines + 1;
        EXPECT_TRUE(grid.cell(first, 0).contains(QStringLiteral(" L (")))
            << grid.cell(first, 0).toStdString();
        for (int t = 0; t < lines; ++t)
            EXPECT_EQ(grid.cell(first + t, 1), Track.TimeLines[t].Name) << slot << " " << t;
    }
}

TEST_F(LineChartWindowRaceTest, EveryPassShowsWhatAStartOverShows)
{
    const QList<QByteArray> lines = recordedRaceLines(QStringLiteral("race.log"));
    int passes = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        process(lines[i]);
        if (i % 150 != 149 && i + 1 != lines.size())
            continue;
        window->refreshNow();
        const int first = window->view().firstColumn();
        // The maximum keeps the range at one column or more even if the view reports none visible.
        const int last = first + std::max(window->view().visibleColumns(), 1) - 1;
        const QStringList shown = columns(first, last);
        // Following the race, the view is filled up to its newest crossings.
        if (window->chartGrid().crossings().columnCount() > 3 * int(Track.TimeLines.size())) {
            EXPECT_GT(window->view().visibleColumns(), int(Track.TimeLines.size())) << "after line " << i;
            EXPECT_FALSE(shown.isEmpty()) << "after line " << i;
        }
        window->item(QStringLiteral("mnuRefresh"))->trigger();
        // The columns noted before the rebuild are read again, so a view that moved during it does
        // not change what is compared.
        EXPECT_EQ(shown, columns(first, last)) << "after line " << i;
        ++passes;
    }
    EXPECT_GT(passes, 5);
    EXPECT_GT(LapDetails.size(), 5);
}

} // namespace
