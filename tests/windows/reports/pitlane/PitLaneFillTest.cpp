/*
 * Checks the cell texts that FillPitLaneGrid writes from the model's live and frozen lists. Tests
 * put both lists into the model by hand, call fill() and read the cells by column title. Row n
 * shows slot n of each list; slot 0 is an empty entry because row 0 holds the titles. The texts
 * carry leading markers such as G, R, Y, * and P, so the expected values include them.
 */
#include "windows/reports/pitlane/PitLaneFill.h"

#include "PitLaneFixture.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GridModel.h"
#include "windows/reports/pitlane/PitLaneColumns.h"

namespace {

// The default columns with the frozen ones in place of Driver and Line, all shown.
class PitLaneFillTest : public PitLaneTest
{
protected:
    void SetUp() override
    {
        PitLaneTest::SetUp();
        QStringList titles = PitLaneColumns::defaultTitles();
        titles[2] = QStringLiteral("Nr-");
        titles[5] = QStringLiteral("P-");
        grid.setColumnCount(PitLaneColumns::Count);
        grid.setRowCount(1);
        grid.setTitles(titles);
        // This is the present moment for a car still in the lane: one that came in at 100 s has
        // been there for 30 s.
        context.elapsedSeconds = 130.0;
        context.decimals = 3;
    }
    QString cell(const char *title, int row) const
    {
        return grid.cell(grid.findTitle(QString::fromLatin1(title)), row);
    }
    // Makes a car with state T under green, on lap 10 unless told otherwise; gap and pit times
    // keep their defaults, so a test sets just the ones it checks.
    static TPitLaneDetail entry(const char *number, qint32 position, qint32 lap = 10)
    {
        TPitLaneDetail made;
        made.Number = QString::fromLatin1(number);
        made.Position = position;
        made.Lap = lap;
        made.Line = QStringLiteral("SF");
        made.PitState = QStringLiteral("T");
        made.TrackStatus = QStringLiteral("G");
        return made;
    }
    void fill() { FillPitLaneGrid(grid, model, context); }

    GridModel grid;
    PitLaneMonitorModel model;
    PitLaneFillContext context;
};

TEST_F(PitLaneFillTest, RowsFollowTheLongerListAndEmptyWhatTheShorterLacks)
{
    model.FrozenCars = {TPitLaneDetail(), entry("7", 1), entry("3", 2), entry("5", 3)};
    model.PitLaneCars = {TPitLaneDetail(), entry("3", 4), entry("8", 5)};
    fill();
    // One title row, three rows for the longer frozen list and one row more.
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(cell("Nr-", 2), u"3");
    EXPECT_EQ(cell("Nr-", 3), QString()) << "rows beyond the live list are emptied whole";
    EXPECT_EQ(cell("#", 3), QString());

    // This fill runs over the cells of the first, where row 2 held the frozen car 3; the number
    // would still stand there if the row were not emptied.
    model.FrozenCars = {TPitLaneDetail(), entry("7", 1)};
    model.PitLaneCars = {TPitLaneDetail(), entry("3", 4), entry("9", 5)};
    fill();
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(cell("Nr-", 2), QString()) << "frozen columns beyond the frozen list are emptied";
    EXPECT_EQ(cell("P-", 2), QString());
    EXPECT_EQ(cell("Nr", 2), u"G9");
    EXPECT_EQ(cell("#", 2), u"2");
}

TEST_F(PitLaneFillTest, MarksShortGapsAndTheLeader)
{
    // Against 1000, a gap of 500 is red and 1500 still yellow, while 2500 is unmarked. A gap of 0
    // stays bare too, although it lies under the threshold.
    model.GapThreshold = 1000;
    // The cars share lap 10, so neighbours can be compared by position: 3 standing before 2 marks
    // both rows.
    model.PitLaneCars = {TPitLaneDetail(), entry("1", 1), entry("2", 3), entry("3", 2), entry("4", 6)};
    model.PitLaneCars[1].Gap = 1500;
    model.PitLaneCars[2].Gap = 500;
    model.PitLaneCars[3].Gap = 0;
    model.PitLaneCars[4].Gap = 2500;
    fill();
    EXPECT_EQ(cell("Gap", 1), u"Y1.500");
    EXPECT_EQ(cell("Gap", 2), u"R0.500");
    EXPECT_EQ(cell("Gap", 3), u"0.000");
    EXPECT_EQ(cell("Gap", 4), u"2.500");
    EXPECT_EQ(cell("P", 1), u"G1");
    EXPECT_EQ(cell("P", 2), u"G3") << "behind the next car on its lap";
    EXPECT_EQ(cell("P", 3), u"*2") << "ahead of the car before on its lap";

    // A threshold of 0 switches the marks off, and the gap that was red is written bare.
    model.GapThreshold = 0;
    fill();
    EXPECT_EQ(cell("Gap", 2), u"0.500");
}

TEST_F(PitLaneFillTest, PitLaneAndCountDownCountWholeSecondsInTheLaneAndShowDecimalsAfter)
{
    context.minimumRequiredPitTime = 30000;
    model.PitLaneCars = {TPitLaneDetail(), entry("7", 1), entry("3", 2)};
    model.PitLaneCars[1].PitInTime = 100000; // in the lane for 30 s
    model.PitLaneCars[2].PitInTime = 20000;
    // With an exit time the stay is fixed at 52.5 - 20 = 32.5 s, and the countdown is 30 - 32.5 =
    // -2.5 s, whatever the elapsed time.
    model.PitLaneCars[2].PitOutTime = 52500;
    fill();
    EXPECT_EQ(cell("PitLane", 1), u"30");
    EXPECT_EQ(cell("CountDown", 1), u"0");
    EXPECT_EQ(cell("PitLane", 2), u"32.500");
    EXPECT_EQ(cell("CountDown", 2), u"-2.500");
    EXPECT_EQ(cell("PitIn", 2), u"20.000");
}

TEST_F(PitLaneFillTest, APitCarFrozenOnTrackIsMarkedAndTheMarkersReachTheCopies)
{
    model.FrozenCars = {TPitLaneDetail(), entry("7", 1), entry("3", 2)};
    model.PitLaneCars = {TPitLaneDetail(), entry("7", 2), entry("3", 3)};
    // Car 3 was frozen with state T and is now P; this change puts the star before its pit letter.
    model.PitLaneCars[2].PitState = QStringLiteral("P");
    fill();
    EXPECT_EQ(cell("Nr", 2), u"*P3");
    EXPECT_EQ(cell("Nr", 1), u"G*7") << "the frozen car of the same row";
    // The exports take the cell text as stored, markers included; it is the cell style that strips
    // them for display.
    EXPECT_TRUE(StringGridCsv(grid, u',').contains(u"*P3"));
    EXPECT_TRUE(StringGridText(grid, false).contains(u"*P3"));
}

TEST_F(PitLaneFillTest, PausedOrBusyFillsLeaveTheGrid)
{
    model.PitLaneCars = {TPitLaneDetail(), entry("7", 1)};
    model.options.pause = true;
    fill();
    // The one title row is still alone: the paused fill changed the caption but added no row for
    // car 7.
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(model.Caption, u"PAUSED - Pit Lane Monitor");
    model.options.pause = false;
    model.fillBusy = true;
    fill();
    EXPECT_EQ(model.Caption, u"?");
    // The test raised the flag itself and so has to lower it, or the next fill would be turned
    // away as well.
    model.fillBusy = false;
    fill();
    EXPECT_FALSE(model.fillBusy);
    EXPECT_EQ(cell("Nr", 1), u"G7");
}

} // namespace
