#include "common/FormatFixed.h"
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "mainwindow/TfrmMain.h"
#include "session/DisplayView.h"
#include "support/RecordedFeed.h"
#include "support/Screenshot.h"
#include "ui/grid/GridModel.h"
#include "windows/reports/scoreboard/ScoreboardColumns.h"
#include "windows/reports/scoreboard/ScoreboardPass.h"
#include "windows/reports/scoreboard/ScoreboardPlacement.h"
#include "windows/reports/scoreboard/ScoreboardRefresh.h"
#include "windows/reports/scoreboard/TF7.h"

#include <map>

namespace {

// Each car's position in its last `$C` line of the log.
std::map<QString, int> lastReportedPositions(const QList<QByteArray> &lines)
{
    std::map<QString, int> positions;
    for (const QByteArray &line : lines) {
        if (!line.startsWith("$C"))
            continue;
        const QList<QByteArray> f = line.split('\xa6');
        bool ok = false;
        const int rank = f.value(CompletedLap::Rank).toInt(&ok, 16);
        if (ok && rank > 0 && rank < CompletedLap::MaxRank)
            positions[QString::fromLatin1(f[CompletedLap::Number])] = rank;
    }
    return positions;
}

// The time as the session's units and decimals give it.
QString timeText(qint64 ticks, const ScoreboardPass &pass)
{
    return ticks <= 0 ? QString() : FormatFixed(pass.seconds(double(ticks)), 7, pass.decimals);
}

using ScoreboardRaceTest = LapFeedTest;

// The bundled demo race through the real decoder: after its last message the board with the default
// columns shows every car in the display order with the model's values and the last reported position.
TEST_F(ScoreboardRaceTest, BoardShowsTheDemoRaceAsTheModelHoldsIt)
{
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    for (const QByteArray &line : lines)
        process(line);
    SelectDisplayView();

    ResultTable table;
    AddScoreboardFields(table);
    GridModel grid(0, 2), second;
    grid.setColumnCount(21);
    grid.setTitles(DefaultScoreboardTitles(false));
    const ScoreboardPass pass = DisplayScoreboardPass(false, {}, {});
    RefreshScoreboard(table, pass, {});
    const ScoreboardPlacement placement = PlaceScoreboardRows(table, {}, -1);
    ShowScoreboardRows(table, placement, pass, 0, grid, second);

    const std::map<QString, int> reported = lastReportedPositions(lines);
    ASSERT_GT(DisplayOrder.size(), 2);
    for (int slot = 1; slot < DisplayOrder.size(); ++slot) {
        const TCompetitorInfo &car = DisplayCompetitors[DisplayOrder[slot].Index];
        const auto cell = [&](const char *title) {
            return grid.cell(grid.findTitle(QString::fromLatin1(title)), slot);
        };
        EXPECT_EQ(cell("Nr").trimmed(), car.Number) << slot;
        EXPECT_EQ(cell("P"), QString::number(reported.at(car.Number))) << car.Number.toStdString();
        EXPECT_EQ(cell("Laps"), QString::number(car.Laps));
        EXPECT_EQ(cell("LapTime"), timeText(car.LapTime, pass));
        EXPECT_EQ(cell("FastTime"), timeText(car.FastTime, pass));
    }
}

// A board at mid-race of the demo, drawn offscreen into a picture in the build folder for a look by eye.
TEST_F(ScoreboardRaceTest, BoardAtMidRace)
{
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    for (qsizetype i = 0; i < lines.size() / 2; ++i)
        process(lines[i]);
    SelectDisplayView();
    TfrmMain main;
    main.show();
    main.OpenTimingWindow();
    auto *board =
        qobject_cast<TF7 *>(main.windowList(WindowRegistration::ListKind::TimingWindows).value(0).data());
    ASSERT_TRUE(board);
    board->resize(700, 420);
    board->refreshNow();
    EXPECT_EQ(board->results().titles().mid(0, 3),
              (QStringList{QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("Name")}));
    ASSERT_GT(DisplayOrder.size(), 1);
    EXPECT_EQ(board->results().cell(1, 1).trimmed(), DisplayCompetitors[DisplayOrder[1].Index].Number);
    EXPECT_TRUE(SaveScreenshot(*board, QStringLiteral("scoreboard-mid-race.png")));
    main.freeListWindows(WindowRegistration::ListKind::TimingWindows);
}

} // namespace
