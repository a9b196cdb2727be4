/*
 * Checks how the matrix turns cars and their running order into grid cells. Most tests use the
 * fixture to add laps, build with a layout and read lapCell(column, row), both counted from zero
 * without labels or header. The matrix keeps what it has written between updates, so several tests
 * are about when old cells may stay and when they must be built again. The random race compares an
 * updated matrix with a fresh one after every lap, and the last test covers how a cell's marks
 * become colours.
 */
#include "LapTimesFixture.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/LapTimesPaint.h"

#include <QRandomGenerator>

namespace {

using LapTimesMatrixTest = LapTimesFixture;

TEST(LapTimesLayoutTest, MaxLapTimeIsOnlyRaisedAndTheRowStepFallsBack)
{
    // A limit below the best lap is lifted to one and a half times that lap: 80000 * 1.5 = 120000.
    // A limit of 90000 already lets the best lap through and stays. No best lap, or one at the cap
    // of 3599999, leaves the limit alone.
    EXPECT_EQ(RaisedMaxLapTime(80000, 70000, 3599999), 120000);
    EXPECT_EQ(RaisedMaxLapTime(80000, 90000, 3599999), 90000);
    EXPECT_EQ(RaisedMaxLapTime(0, 70000, 3599999), 70000);
    EXPECT_EQ(RaisedMaxLapTime(3599999, 70000, 3599999), 70000);

    ArrayOfCompetitors cars;
    cars.setLength(1);
    cars[0].FastTime = 85000;
    TArrayOfScoreboard order;
    order.setLength(2);
    order[1].Index = 0;
    // A best lap that is given wins; without one the step is the fast time of the car in slot 1.
    EXPECT_EQ(LapRowStep(80000, order, cars, 1), 80000);
    EXPECT_EQ(LapRowStep(0, order, cars, 1), 85000);
    // The slot now points past the single car, so there is no fast time to use and the fixed
    // fallback applies.
    order[1].Index = 3;
    EXPECT_EQ(LapRowStep(0, order, cars, 10), 600000);
}

TEST_F(LapTimesMatrixTest, RowsFollowLapsTheClockOrTheCarsTimeOrder)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    addLap(car, 85000);
    addLap(car, 84000);
    addLap(car, 86000);

    build(layout());
    EXPECT_EQ(matrix.lapCell(0, 0), QStringLiteral("85.000"));
    EXPECT_EQ(matrix.lapCell(0, 2), QStringLiteral("86.000"));
    EXPECT_EQ(LapRowLabel(0, matrix.layout()), QStringLiteral("1"));

    LapTimesOptions sorted;
    sorted.sortByLapTimes = true;
    build(layout(sorted));
    EXPECT_EQ(matrix.lapCell(0, 0), QStringLiteral("84.000"));
    // Row 2 is the slowest of the three laps, as the order runs from fast to slow.
    EXPECT_EQ(matrix.lapCell(0, 2), QStringLiteral("86.000"));
    // The start entry sorts last, without a time.
    EXPECT_EQ(matrix.lapRowCount(), 4);
    EXPECT_EQ(matrix.lapCell(0, 3), QString());

    // No theoretical best lap: rows are the leader's best lap apart; 170 s is the fourth slot, 00:05:40.
    LapTimesOptions clock;
    // Each change of options below comes in a new layout, which makes the matrix build again
    // without a call to rebuild().
    clock.vsLaps = false;
    LapTimesLayout slots = layout(clock);
    slots.rowStep = 85000;
    // Moves lap 2 from 169000 to exactly two steps of 85000. The label of row 3 is the end of its
    // slot, 4 * 85 s = 340 s.
    car.LapList[2].ElapsedTime = 170000;
    build(slots);
    EXPECT_EQ(matrix.lapCell(0, 3), QStringLiteral("84.000"));
    EXPECT_EQ(LapRowLabel(3, slots), QStringLiteral("00:05:40"));
}

TEST_F(LapTimesMatrixTest, PitAndUnknownCarsAndCarsWithoutLapsGetNoColumn)
{
    for (const char *number : {"P1", "UN5", "3", "9"})
        addCar(QString::fromLatin1(number));
    // The first three cars get a lap, so P1 and UN5 are left out for their numbers, and car 9 for
    // having no laps.
    for (int i = 0; i < 3; ++i)
        addLap(cars[i], 90000);
    build(layout());
    EXPECT_EQ(matrix.carNumbers(), QStringList{QStringLiteral("3")});
}

TEST_F(LapTimesMatrixTest, LapCellsCarryTheirMarksAndTheStintRules)
{
    struct Case
    {
        const char *what;
        LapTimesOptions options;
        std::vector<std::tuple<qint64, const char *, const char *>> laps; // time, status, flag
        std::vector<const char *> cells;
    };
    LapTimesOptions plain;
    LapTimesOptions slow;
    slow.excludeSlowLaps = true;
    LapTimesOptions stint;
    stint.stintAverages = true;
    // The pit lap that closes a stint weighs extra here: four laps including it pass a minimum of
    // 5, three do not.
    LapTimesOptions shortStint;
    shortStint.excludeShortStint = true;
    shortStint.minStintLaps = 5;
    // The stint average is (90 + 91 + 92 + 100 + 100) / 5 = 94.6. In the slow case 130000 is over
    // the fixture's limit of 120000, so the time goes and the marks stay. In the short stint the
    // two laps before the stop are blanked and the pit lap keeps its P, while the lap after it
    // belongs to a stint still running and is shown.
    const std::vector<Case> cases{
        {"no time at the cap", plain, {{3599999, "P", "Y"}, {90000, "T", "R"}}, {"", "90.000R"}},
        {"a slow pit lap shows its mark alone",
         slow,
         {{90000, "T", "G"}, {130000, "P", "Y"}},
         {"90.000", "PY"}},
        {"a pit lap shows its stint's average, counted twice",
         stint,
         {{90000, "T", "G"}, {91000, "T", "G"}, {92000, "T", "G"}, {100000, "P", "G"}},
         {"90.000", "91.000", "92.000", "94.600P"}},
        {"a long enough stint stays",
         shortStint,
         {{90000, "T", "G"}, {91000, "T", "G"}, {92000, "T", "G"}, {100000, "P", "G"}},
         {"90.000", "91.000", "92.000", "100.000P"}},
        {"a short stint is blanked",
         shortStint,
         {{90000, "T", "G"}, {91000, "T", "G"}, {100000, "P", "G"}, {92000, "T", "G"}},
         {"", "", "P", "92.000"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cars.clear();
        // Keeps slot 0, which holds no car, and drops the car of the previous case.
        order.setLength(1);
        TCompetitorInfo &car = addCar(QStringLiteral("7"));
        for (const auto &[time, status, flag] : c.laps)
            addLap(car, time, status, flag);
        // A new matrix per case, so that no cell of the previous car can be taken over.
        LapTimesMatrix fresh;
        fresh.update(cars, order, layout(c.options), {});
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(fresh.lapCell(0, int(i)), QString::fromLatin1(c.cells[i])) << i;
    }
}

TEST_F(LapTimesMatrixTest, HundredthsCutAndMissingSectionsLeaveTheNextLapUnknown)
{
    LapTimesLayout cut = layout();
    cut.format.hundredths = true;
    // Cut, not rounded: 83.456 would round to 83.46.
    EXPECT_EQ(LapTimeText(83456, cut, true), QStringLiteral("83.45"));

    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    for (int i = 0; i < 4; ++i)
        addLap(car, 90000);
    // Lap 2 keeps its lap time but loses its sections, so with a section selected there is nothing
    // to show for it.
    car.LapList[2].Sections.setLength(0);
    LapTimesOptions section;
    section.sectionAnalysis = true;
    section.selectedSection = 0;
    build(layout(section));
    // The fixture gives the first section half of the lap, 45000 of 90000.
    EXPECT_EQ(matrix.lapCell(0, 0), QStringLiteral("45.000"));
    EXPECT_EQ(matrix.lapCell(0, 1), QString());
    // Lap 1 is the first, lap 3 follows the unknown lap 2: only lap 4 is green.
    EXPECT_EQ(matrix.averageTimes().value(0).validLaps, 1);
}

TEST_F(LapTimesMatrixTest, ElapsedTimeRowsBeyondTheLimitOrBeforeTheStartAreSkipped)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    // With a step of 100000 this lap lies five steps before the start and gets no row.
    addLap(car, 90000).ElapsedTime = -500000;
    addLap(car, 90000).ElapsedTime = 300000;
    // Nine thousand steps in, far beyond the limit of 100; without the limit one bad time would
    // stretch the grid to thousands of rows.
    addLap(car, 90000).ElapsedTime = 900000000;
    LapTimesOptions clock;
    clock.vsLaps = false;
    LapTimesLayout slots = layout(clock);
    slots.rowLimit = 100;
    build(slots);
    // The lap at 300000 is three steps in and lands in row 4, so the grid has five rows.
    EXPECT_EQ(matrix.lapRowCount(), 5);
    EXPECT_EQ(matrix.lapCell(0, 4), QStringLiteral("90.000"));
}

TEST_F(LapTimesMatrixTest, ShowAllIsWantedWhenNoCarWouldShow)
{
    addLap(addCar(QStringLiteral("7")), 90000);
    LapTimesOptions ticked;
    // With this off, a car shows when it is selected, and at first none is.
    ticked.showAll = false;
    EXPECT_TRUE(build(layout(ticked)).wantsShowAll);
    cars[0].Selected = true;
    // Shown, but ranked by the green average, which one lap does not give.
    const LapTimesMatrix::AverageBase green{0, 0.0, -1, 0};
    EXPECT_TRUE(build(layout(ticked), green).wantsShowAll);
    // The first lap has no predecessor and cannot be green; the second one can, which gives the
    // car an average and a rank.
    addLap(cars[0], 90000);
    EXPECT_FALSE(build(layout(ticked), green).wantsShowAll);
}

// The grid written after every lap of a race equals one full build, in every row mode.
TEST_F(LapTimesMatrixTest, LapByLapEqualsAFullBuild)
{
    LapTimesOptions options;
    options.showAverages = true;
    options.stintAverages = true;
    options.highlightTow = true;
    struct Mode
    {
        const char *what;
        bool vsLaps;
        bool sorted;
    };
    for (const Mode mode :
         {Mode{"laps", true, false}, Mode{"clock", false, false}, Mode{"sorted", true, true}}) {
        SCOPED_TRACE(mode.what);
        cars.clear();
        // Also undoes the swaps of the previous mode, since the cars are added again in order.
        order.setLength(1);
        options.vsLaps = mode.vsLaps;
        options.sortByLapTimes = mode.sorted;
        const LapTimesLayout made = layout(options);
        // Seeded anew in each mode, so all three modes run the same race.
        QRandomGenerator random(79);
        for (int c = 0; c < 4; ++c)
            addCar(QString::number(c + 1));
        // Kept for all 40 laps, so its cells are the sum of 40 updates.
        LapTimesMatrix live;
        GridModel liveGrid;
        for (int lap = 0; lap < 40; ++lap) {
            for (TCompetitorInfo &car : cars) {
                // Times run from 85000 to 94999. A pit lap adds 30000, which takes some of them
                // past the fixture's limit of 120000.
                const qint64 time = 85000 + random.bounded(10000);
                const bool pit = random.bounded(12) == 0;
                // The caution covers laps 21 to 24, as the loop counts from 0.
                const char *flag = lap >= 20 && lap < 24 ? "Y" : "G";
                TLapTimes &added = addLap(car, pit ? time + 30000 : time, pit ? "P" : "T", flag);
                // About a third of the laps get a small gap, so that the tow highlighting has
                // something to mark.
                added.MinimumGap = random.bounded(3) == 0 ? 100 : 0;
            }
            if (lap % 7 == 3) // the last lap changes after it was first shown
                cars[1].LapList[cars[1].LapList.size() - 1].LapStatus = QStringLiteral("P");
            if (lap % 3 == 0)
                std::swap(order[1], order[2]); // the running order changes
            // The last value grows with the race, so the averages have to change along with the
            // cells.
            live.update(cars, order, made, {0, 1.0, -1, lap});
            live.writeInto(liveGrid);

            // Has seen no earlier lap, so whatever the live matrix wrongly kept shows up as a
            // difference.
            LapTimesMatrix full;
            GridModel fullGrid;
            full.update(cars, order, made, {0, 1.0, -1, lap});
            full.writeInto(fullGrid);
            // The sizes are compared first, because the loop visits the cells of the full grid and
            // would miss extra rows or columns in the live one.
            ASSERT_EQ(liveGrid.rowCount(), fullGrid.rowCount()) << lap;
            ASSERT_EQ(liveGrid.columnCount(), fullGrid.columnCount()) << lap;
            for (int row = 0; row < fullGrid.rowCount(); ++row)
                for (int column = 0; column < fullGrid.columnCount(); ++column)
                    ASSERT_EQ(liveGrid.cell(column, row), fullGrid.cell(column, row))
                        << "lap " << lap << " row " << row << " column " << column;
        }
    }
}

TEST_F(LapTimesMatrixTest, EditedLapsAndOptionsBuildTheGridAgain)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    for (int i = 0; i < 3; ++i)
        addLap(car, 90000);
    build(layout());
    // The number of laps stays the same, so the matrix cannot tell that anything changed.
    car.LapList[1].TrackStatus = QStringLiteral("Y");
    build(layout());
    EXPECT_EQ(matrix.lapCell(0, 0), QStringLiteral("90.000")); // kept until the edit is announced
    // Whoever edits a lap in place has to call this before the next update.
    matrix.rebuild();
    build(layout());
    EXPECT_EQ(matrix.lapCell(0, 0), QStringLiteral("90.000Y"));

    car.LapList[2].TrackStatus = QStringLiteral("R");
    LapTimesOptions speed;
    // At 90 s no lap is slow, so this option changes no cell by itself; the R of lap 2 appears
    // because new options build the grid again.
    speed.excludeSlowLaps = true;
    build(layout(speed));
    EXPECT_EQ(matrix.lapCell(0, 1), QStringLiteral("90.000R"));
}

TEST(LapTimesPaintTest, MarksColourTheCell)
{
    LapTimesPaint paint;
    // No shaded rows, so the cell colours start from plain white.
    paint.paint.settings.rowsToShade = 0;
    paint.towLapColor = 0x808080;
    // Both marks are taken off the text, and the cell gets a single brush for the pair.
    const CellStyle pitUnderCaution = LapCellStyle(QStringLiteral("83.456PY"), 3, QStringLiteral("7"), paint);
    EXPECT_EQ(pitUnderCaution.brush, clRed);
    EXPECT_EQ(pitUnderCaution.text, QStringLiteral("83.456"));

    const CellStyle tow = LapCellStyle(QStringLiteral("83.456T"), 3, QStringLiteral("7"), paint);
    EXPECT_EQ(tow.text, QStringLiteral("83.456"));
    // The font is chosen against the final brush, so the brush has to be settled first.
    EXPECT_EQ(tow.font, ReadableTextColor(tow.brush, 0x808080));
    EXPECT_EQ(tow.brush, BrightenColorByPercent(clWhite, 25)); // grey on white is too alike

    const CellStyle rolling = LapCellStyle(QStringLiteral("83.456A"), 3, QStringLiteral("7"), paint);
    EXPECT_EQ(rolling.frameWidth, 1);
    EXPECT_EQ(LapCellStyle(QStringLiteral("9"), 3, {}, paint).alignment, Qt::AlignHCenter | Qt::AlignVCenter);
}

} // namespace
