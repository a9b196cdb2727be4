/*
 * Runs the recorded demo race through the decoder and compares the scoreboard with the model the
 * decoder filled. Two tests drive the table, placement and grid functions directly; the other two
 * open a real board window and save a picture of it. In each case the lines are processed first,
 * then the display view is selected, and only then is the board refreshed. The expected values
 * come from the log or from the competitor lists, so no race result is written into the tests.
 */
#include "common/FormatFixed.h"
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "support/RecordedFeed.h"
#include "support/Screenshot.h"
#include "ui/grid/GridModel.h"
#include "windows/reports/scoreboard/ScoreboardCellStyle.h"
#include "windows/reports/scoreboard/ScoreboardColumns.h"
#include "windows/reports/scoreboard/ScoreboardPass.h"
#include "windows/reports/scoreboard/ScoreboardPlacement.h"
#include "windows/reports/scoreboard/ScoreboardRefresh.h"
#include "windows/reports/scoreboard/ScoreboardSort.h"
#include "windows/reports/scoreboard/TF7.h"

#include <map>

namespace {

// Each car's position in its last `$C` line of the log.
std::map<QString, int> lastReportedPositions(const QList<QByteArray> &lines)
{
    std::map<QString, int> positions;
    // Later lines overwrite earlier ones, so the map ends with the last usable report of each car.
    // A line without a readable rank leaves the earlier entry in place.
    for (const QByteArray &line : lines) {
        if (!line.startsWith("$C"))
            continue;
        const QList<QByteArray> f = line.split('\xa6');
        bool ok = false;
        // The rank is hexadecimal: "0A" is position 10. A missing field reads as empty text, which
        // fails the conversion and is skipped by the check on ok.
        const int rank = f.value(CompletedLap::Rank).toInt(&ok, 16);
        if (ok && rank > 0 && rank < CompletedLap::MaxRank)
            positions[QString::fromLatin1(f[CompletedLap::Number])] = rank;
    }
    return positions;
}

// The time as the session's units and decimals give it.
QString timeText(qint64 ticks, const ScoreboardPass &pass)
{
    // A car without a time has an empty cell, not a formatted zero.
    return ticks <= 0 ? QString() : FormatFixed(pass.seconds(double(ticks)), 7, pass.decimals);
}

using ScoreboardRaceTest = LapFeedTest;

// The bundled demo race through the real decoder: after its last message the board with the default
// columns shows every car in the display order with the model's values and the last reported position.
TEST_F(ScoreboardRaceTest, BoardShowsTheDemoRaceAsTheModelHoldsIt)
{
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    // The option is set before the first line is processed, so the whole log is decoded under the
    // same setting.
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    for (const QByteArray &line : lines)
        process(line);
    SelectDisplayView();

    ResultTable table;
    AddScoreboardFields(table);
    GridModel grid(0, 2), second;
    // The column count comes before the titles, since the grid starts with no columns to hold
    // them.
    grid.setColumnCount(21);
    grid.setTitles(DefaultScoreboardTitles(false));
    const ScoreboardPass pass = DisplayScoreboardPass(false, {}, {});
    RefreshScoreboard(table, pass, {});
    const ScoreboardPlacement placement = PlaceScoreboardRows(table, {}, -1);
    ShowScoreboardRows(table, placement, pass, 0, grid, second);

    const std::map<QString, int> reported = lastReportedPositions(lines);
    // At least two cars must be on display, otherwise the loop below could pass without comparing
    // anything.
    ASSERT_GT(DisplayOrder.size(), 2);
    // Slot 0 of the display order is not a car. Starting at 1 also makes the slot equal to the
    // grid row, because row 0 holds the titles.
    for (int slot = 1; slot < DisplayOrder.size(); ++slot) {
        const TCompetitorInfo &car = DisplayCompetitors[DisplayOrder[slot].Index];
        const auto cell = [&](const char *title) {
            return grid.cell(grid.findTitle(QString::fromLatin1(title)), slot);
        };
        EXPECT_EQ(cell("Nr").trimmed(), car.Number) << slot;
        // Using at() makes a car that the log never ranked fail the test by an exception, where
        // operator[] would quietly supply a 0.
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
    // Only the first half of the log is processed, which leaves the model in the middle of the
    // race.
    for (qsizetype i = 0; i < lines.size() / 2; ++i)
        process(lines[i]);
    SelectDisplayView();
    TfrmMain main;
    main.show();
    main.OpenTimingWindow();
    // An empty window list gives a null pointer here, and so does a window of another type; the
    // assertion below catches both.
    auto *board =
        qobject_cast<TF7 *>(main.windowList(WindowRegistration::ListKind::TimingWindows).value(0).data());
    ASSERT_TRUE(board);
    board->resize(700, 420);
    board->refreshNow();
    EXPECT_EQ(board->results().titles().mid(0, 3),
              (QStringList{QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("Name")}));
    ASSERT_GT(DisplayOrder.size(), 1);
    // Column 1 is "Nr", as the title check above has shown, and row 1 is the first car of the
    // display order.
    EXPECT_EQ(board->results().cell(1, 1).trimmed(), DisplayCompetitors[DisplayOrder[1].Index].Number);
    EXPECT_TRUE(SaveScreenshot(*board, QStringLiteral("scoreboard-mid-race.png")));
    main.freeListWindows(WindowRegistration::ListKind::TimingWindows);
}

// The demo race decoded pass by pass into a board: at every pass exactly the cars in the pit lane carry
// the pit disc; at the end a double click on "Laps" twice lists the model's laps in descending order.
TEST_F(ScoreboardRaceTest, PitDiscsFollowThePitLaneAndLapsSortDescending)
{
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    ResultTable table;
    AddScoreboardFields(table);
    GridModel grid(0, 2), second;
    grid.setColumnCount(21);
    grid.setTitles(DefaultScoreboardTitles(false));
    const int nr = grid.findTitle(QStringLiteral("Nr"));
    const int position = grid.findTitle(QStringLiteral("P"));
    ScoreboardOptions options;
    // The table, grid and options live across all passes, so each pass updates the board left by
    // the one before, as a running window would.
    options.autoDisplayMode = false;
    int passes = 0;
    int discs = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        process(lines[i]);
        // A pass is made after every 50th line and after the last one: a log of 120 lines gives
        // passes at indexes 49, 99 and 119. The pass on the last line also leaves the table in
        // step with the final model, which the laps check at the end relies on.
        if (i % 50 != 49 && i != lines.size() - 1)
            continue;
        SelectDisplayView();
        const ScoreboardPass pass = DisplayScoreboardPass(false, {}, {});
        options.rebuildTable = true; // rows of cars no longer shown go, as at a rebuild
        RefreshScoreboard(table, pass, options);
        ShowScoreboardRows(table, PlaceScoreboardRows(table, {}, -1), pass, 0, grid, second);
        ScoreboardPaintContext context;
        // The context holds a pointer to this iteration's pass, so it is built anew each time and
        // must not outlive the pass.
        context.pass = &pass;
        context.carColumn = nr;
        context.now = DisplaySessionInfo.ElapsedSeconds;
        for (int row = 1; row < grid.rowCount(); ++row) {
            const QString number = grid.cell(nr, row).trimmed();
            // The number is trimmed because the cell text may be padded, while the lookup needs
            // the bare number. An unknown number becomes index -1, which yields no car, and the
            // row is skipped.
            const TCompetitorInfo *car = pass.car(pass.carByNumber.value(number, -1));
            if (!car)
                continue;
            const bool inPit = car->Status.toUpper() == u"IN PIT";
            const ScoreboardCellLook cell =
                DecideScoreboardCell(context, QStringLiteral("P"), grid.cell(position, row), row, number);
            // Equality checks both directions: a car in the pit lane must have the disc, and a car
            // elsewhere must not.
            EXPECT_EQ(cell.markers.pitDisc, inPit) << number.toStdString() << " at line " << i;
            discs += inPit ? 1 : 0;
        }
        ++passes;
    }
    EXPECT_GT(passes, 10);
    // Without this count the loop would also pass on a log in which no car ever stops.
    EXPECT_GT(discs, 0) << "the demo race has pit stops";

    SortState sort{QStringLiteral("P"), {}};
    ASSERT_TRUE(SortScoreboardByTitle(table, sort, QStringLiteral("Laps")));
    // The first double click sorts ascending and the repeat turns the order round, hence "Laps
    // DESC" below.
    ASSERT_TRUE(SortScoreboardByTitle(table, sort, QStringLiteral("Laps")));
    EXPECT_EQ(sort.field, u"Laps DESC");
    const int nrField = table.fieldIndex(u"Nr");
    const int lapsField = table.fieldIndex(u"Laps");
    // Starting from the largest value lets the first row pass. The comparison allows equal values,
    // since several cars may have the same laps.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (int row : table.viewRows()) {
        const qint32 index = FindCompetitor(table.text(row, nrField).trimmed());
        ASSERT_GE(index, 0);
        const qint64 laps = table.integer(row, lapsField);
        EXPECT_EQ(laps, LiveCompetitors[index].Laps);
        EXPECT_LE(laps, previous);
        previous = laps;
    }
}

// The board during the demo race's pit stops, drawn offscreen: a car in the pit lane with its pit disc and
// a followed car in the team car colour (picture in the build folder).
TEST_F(ScoreboardRaceTest, BoardDuringPitStops)
{
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    QString inPit;
    // Processing stops at the first line that puts a suitable car in the pit lane, so the board is
    // drawn while the car is still there. A rank above 3 keeps that car apart from the followed
    // one, which is taken from the second place.
    for (qsizetype i = 0; i < lines.size() && inPit.isEmpty(); ++i) {
        process(lines[i]);
        for (const TCompetitorInfo &car : LiveCompetitors)
            if (car.Rank > 3 && car.Status.toUpper() == u"IN PIT")
                inPit = car.Number;
    }
    ASSERT_FALSE(inPit.isEmpty());
    SelectDisplayView();
    TfrmMain main;
    main.show();
    main.OpenTimingWindow();
    auto *board =
        qobject_cast<TF7 *>(main.windowList(WindowRegistration::ListKind::TimingWindows).value(0).data());
    ASSERT_TRUE(board);
    // The followed car is set before the refresh, so that the drawn board already knows it.
    FollowedCars = DisplayCompetitors[DisplayOrder[2].Index].Number;
    board->resize(700, 420);
    board->refreshNow();
    const GridModel &grid = board->results();
    const int nr = grid.findTitle(QStringLiteral("Nr"));
    // The row is looked up by car number. It stays -1 if the car is missing from the board, and
    // the assertion then stops the test before the row is used.
    int pitRow = -1;
    for (int row = 1; row < grid.rowCount(); ++row)
        if (grid.cell(nr, row).trimmed() == inPit)
            pitRow = row;
    ASSERT_GT(pitRow, 0);
    EXPECT_EQ(grid.cell(nr, 2).trimmed(), FollowedCars);
    EXPECT_EQ(board->decideCell(grid, nr, 2).style.brush, TeamCarColor);
    EXPECT_TRUE(board->decideCell(grid, grid.findTitle(QStringLiteral("P")), pitRow).markers.pitDisc);
    EXPECT_TRUE(SaveScreenshot(*board, QStringLiteral("scoreboard-pit-stops.png")));
    main.freeListWindows(WindowRegistration::ListKind::TimingWindows);
    // This is a global that outlives the test, so it is emptied for the tests that run afterwards.
    FollowedCars.clear();
}

} // namespace
