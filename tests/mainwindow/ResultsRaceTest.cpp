#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/results/ResultsGrid.h"
#include "mainwindow/results/ResultsColumns.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"
#include "session/DisplayView.h"
#include "support/RecordedFeed.h"
#include "support/Screenshot.h"

#include <QHeaderView>

namespace {

// Feed lines of a recorded session, with each car's position in its latest `$C` line up to a point.
struct RecordedRace
{
    explicit RecordedRace(const QString &path) : lines(RecordedFeedLines(path)) {}

    // The car numbers in the order of their last reported positions among the first `count` lines.
    QStringList orderAfter(qsizetype count) const
    {
        std::map<int, QString> byRank;
        std::map<QString, int> rankOf;
        for (qsizetype i = 0; i < count; ++i) {
            if (!lines[i].startsWith("$C"))
                continue;
            const QList<QByteArray> f = lines[i].split('\xa6');
            bool ok = false;
            const int rank = f[CompletedLap::Rank].toInt(&ok, 16);
            if (ok && rank > 0 && rank < CompletedLap::MaxRank)
                rankOf[QString::fromLatin1(f[CompletedLap::Number])] = rank;
        }
        for (const auto &[number, rank] : rankOf)
            byRank[rank] = number;
        QStringList order;
        for (const auto &[rank, number] : byRank)
            order << number;
        return order;
    }

    QList<QByteArray> lines;
};

QStringList numbersShown(const GridModel &grid, int rows)
{
    const int nr = grid.findTitle(QStringLiteral("Nr"));
    QStringList numbers;
    for (int row = 1; row <= rows; ++row)
        numbers << grid.cell(nr, row);
    return numbers;
}

} // namespace

using ResultsRaceTest = LapFeedTest;

// The simulator's race through the real decoder: at every tenth of the log and at its end, the results grid
// shows the cars in the order of their latest reported positions.
TEST_F(ResultsRaceTest, GridFollowsTheReportedPositionsThroughTheRace)
{
    const RecordedRace race(SimulatorLog(QStringLiteral("race.log")));
    ASSERT_FALSE(race.lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    GridModel grid;
    ApplyDefaultResultsColumns(grid, QStringLiteral("R"));
    ResultsGrid results(grid);

    const qsizetype step = race.lines.size() / 10;
    for (qsizetype i = 0; i < race.lines.size(); ++i) {
        process(race.lines[i]);
        if ((i + 1) % step != 0 && i + 1 != race.lines.size())
            continue;
        results.UpdateScoreboard();
        const QStringList expected = race.orderAfter(i + 1);
        EXPECT_EQ(numbersShown(grid, int(expected.size())), expected) << "after line " << i + 1;
    }
}

// The main window at mid-race of the bundled demo session, drawn offscreen into a picture in the build
// folder for a look by eye.
TEST_F(ResultsRaceTest, MainWindowShowsTheDemoRaceAtMidRace)
{
    const RecordedRace race(DemoRaceLog());
    ASSERT_FALSE(race.lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    for (qsizetype i = 0; i < race.lines.size() / 2; ++i)
        process(race.lines[i]);

    TfrmMain window;
    window.resize(1100, 500);
    window.show();
    window.UpdateScoreboard();
    const GridModel &grid = window.resultsModel();
    EXPECT_EQ(grid.titles(), DefaultResultsColumns(QStringLiteral("R")));
    ASSERT_GT(ResultsOrder.size(), 2);
    for (int q = 1; q < ResultsOrder.size(); ++q) {
        ASSERT_TRUE(LiveCompetitors.isValidIndex(ResultsOrder[q].Index));
        EXPECT_EQ(grid.cell(2, q), LiveCompetitors[ResultsOrder[q].Index].Number) << "row " << q;
    }
    EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("results-mid-race.png")));
}
