/*
 * Runs a recorded race through the feed decoder into the live session, opens the lap times window
 * on it and invalidates the fast lap of the car leading the best-time order. The test then follows
 * that one edit through the places that depend on it: the car's fast lap, the order of best times
 * and the status in the car's time card. Unlike hand-made cars, the decoded ones bring a full
 * field, so the expected values are read from the session before the click.
 */
#include "feed/LapFeedFixture.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/BestTimeOrders.h"
#include "session/DisplayView.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/TF3.h"
#include "windows/laps/TimeCardRows.h"

#include <QAction>

namespace {

// The simulator's road race decoded headless, shown in the lap times window of a main window.
class LapTimesInvalidateRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        // Switched on before the first line is processed, so that it holds for the entire race.
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        const QList<QByteArray> lines = RecordedFeedLines(SimulatorLog(QStringLiteral("road-race.log")));
        ASSERT_FALSE(lines.isEmpty());
        for (const QByteArray &line : lines)
            process(line);
        LiveSessionInfo.RunType = QStringLiteral("R");
        SelectDisplayView();
        // Both windows are created here rather than as plain members, because the session has to
        // be decoded and the view selected first.
        main = std::make_unique<TfrmMain>();
        window = std::make_unique<TF3>(*main);
        main->dockManager().adopt(*window);
        window->show();
    }
    void TearDown() override
    {
        // The window goes before the main window it was built on.
        window.reset();
        main.reset();
    }

    MainSettingsFolder folder;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TF3> window;
};

TEST_F(LapTimesInvalidateRaceTest, InvalidatingTheBestLapsFastLapMovesTheCarInTheBestTimeOrderAndMarksItsCard)
{
    SortByOverallBestTime();
    ASSERT_GT(BestTimeOrder.size(), 2);
    // Slot 0 holds no car, so the leader of the order is at 1.
    const int index = BestTimeOrder[1].Index;
    TCompetitorInfo &best = LiveCompetitors[index];
    // Number and fast lap are copied, because the reference shows the new values once the lap is
    // invalidated.
    const QString number = best.Number;
    const int fastLap = best.FastLap;
    ASSERT_GT(fastLap, 0);

    GridModel &grid = window->grid();
    const int carRow = window->matrix().layout().carRow();
    // Both searches stop one past the end when nothing matches, which the two size checks below
    // turn into a failure before the click.
    int column = 1;
    while (column < grid.columnCount() && grid.cell(column, carRow) != number)
        ++column;
    int row = window->matrix().layout().firstLapRow();
    while (row < grid.rowCount() && grid.cell(0, row) != QString::number(fastLap))
        ++row;
    ASSERT_LT(column, grid.columnCount());
    ASSERT_LT(row, grid.rowCount());

    dialogs.queueButton(Dialogs::Button::Yes);
    window->sgdResultsMouseUp(column, row);
    window->item(QStringLiteral("mnuInvalidateLap"))->trigger();

    EXPECT_NE(best.FastLap, fastLap);
    EXPECT_EQ(best.OverallBestTime, best.FastTime);
    qint64 previous = 0;
    for (qsizetype place = 1; place < BestTimeOrder.size(); ++place) {
        const qint64 time = LiveCompetitors[BestTimeOrder[place].Index].OverallBestTime;
        // Cars without a time have no place in the comparison; a zero would look like a faster
        // lap.
        if (time <= 0)
            break;
        EXPECT_GE(time, previous) << "the best-time order follows the new fast lap, place " << place;
        previous = time;
    }

    ResultTable card;
    MakeTimeCardTable(card, Track);
    const TimeCardFields fields(card, Track);
    TimeCardOptions options;
    TimeCardProgress progress;
    // The card is written from the model after the edit, so its status column has to show the
    // invalidated lap.
    WriteModelRows(card, fields, number, options, TimeCardPass::Everything, progress);
    const int lapField = card.fieldIndex(u"Lap");
    const int statusField = card.fieldIndex(u"Status");
    int marked = 0;
    for (int cardRow = 0; cardRow < card.rowCount(); ++cardRow) {
        if (card.integer(cardRow, lapField) == fastLap) {
            EXPECT_EQ(card.text(cardRow, statusField), "I");
            ++marked;
        }
    }
    // Without this count a card that lacks the lap would pass, as the check in the loop would
    // never run.
    EXPECT_EQ(marked, 1);
}

} // namespace
