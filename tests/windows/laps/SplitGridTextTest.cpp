/*
 * Checks the text that a result table turns into, and the column widths chosen for it. Most tests
 * add cars, set units, options or reference, and compare slices of the rows fill() returns; row 0
 * is the header and table row 0 becomes grid row 1. The cases centre on when a value is left blank
 * and on what a delta is measured against in time, speed and percentage form. The width tests at
 * the end write the fill into a GridModel first and then size its columns.
 */
#include "SplitGridFixture.h"
#include "common/TimeText.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

namespace {

using SplitGridTextTest = SplitGridFixture;

// Seven lap columns come first, then six for each of the three sections, so the groups start at 7,
// 13 and 19 and Engine follows at 25.
constexpr int S1 = 7, S2 = 13, T1 = 19, Engine = 25;

TEST_F(SplitGridTextTest, HeaderGroupsEverySectionAndAnEmptyTableKeepsADataRow)
{
    const SplitGridFill empty = fill();
    // The header and one blank data row.
    ASSERT_EQ(empty.rows.size(), 2);
    EXPECT_EQ(empty.columnCount, Engine + 1);
    EXPECT_EQ(empty.rows[0].mid(0, 13), QStringList({"", "Pos", "Nr", "Driver", "Theoretical", "Delta",
                                                     "FL-OL", "S1", "Delta", "R1", "Lap", "Elapsed", "TOD"}));
    EXPECT_EQ(empty.rows[0].last(), QStringLiteral("Engine"));

    units.deltaPercentage = true;
    options.averageTimes = true;
    options.individual = true;
    options.engine = false;
    const QStringList header = fill().rows[0];
    // Averages replace rank, lap, elapsed and time of day by four statistics, and the individual
    // layout puts a car number in front. That makes seven columns per group, and without Engine 7
    // + 3 * 7 = 28 in all.
    EXPECT_EQ(header.size(), 7 + 3 * 7);
    EXPECT_EQ(header.mid(5, 9),
              QStringList({"Delta %", "FL-OL %", "Nr", "S1", "Delta %", "Top 5", "Top 10", "SD", "Median"}));
}

TEST_F(SplitGridTextTest, LapColumnsAndSectionGroupsAsTimes)
{
    // Overwritten below with a fast-lap difference of -5, which shows as blank.
    addCar(QStringLiteral("7"), 1, 90000, {{30000, 250, 2}, {999999, 0, 3}, {0, 0, 1}});
    addCar(QStringLiteral("8"), 2, 0, {{std::nullopt, 0, 1}});
    addCar(QStringLiteral("9"), 3, std::nullopt);
    set(0, "DeltaFL2OL", -5);
    const SplitGridFill grid = fill();
    ASSERT_EQ(grid.rows.size(), 4);
    const QStringList &car7 = grid.rows[1];
    EXPECT_EQ(car7.mid(1, 6), QStringList({"1", "7", "Driver 7", "90.000", "0.500", ""}));
    EXPECT_EQ(car7.mid(S1, 6), QStringList({"30.000", "0.250", "2", "4", SecondsToTimeText(95, true, 3),
                                            SecondsToTimeText(46800, true, 3)}));
    // 999999 and 0 clear the whole group, the rank included.
    EXPECT_EQ(car7.mid(S2, 12), QStringList(QList<QString>(12)));
    EXPECT_EQ(car7[Engine], QStringLiteral("V8"));
    // A lap of 0 and a null lap blank both differences too, although addCar wrote 500 and 1000.
    // The section rank of car 8 is blank as well, since its time is null.
    for (int row : {2, 3}) {
        EXPECT_EQ(grid.rows[row].mid(4, 3), QStringList({"", "", ""})) << row;
        EXPECT_EQ(grid.rows[row].mid(S1, 6), QStringList(QList<QString>(6))) << row;
    }
}

TEST_F(SplitGridTextTest, SpeedAndPercentageFormsWithTheirDecimals)
{
    // The trap is half a mile in 10 s, 180 mph. Its delta of 1000 is taken off the time: half a
    // mile in 9 s is 200 mph, a difference of 20.
    addCar(QStringLiteral("7"), 1, 100000, {{30000, 300, 2}, {30000, 0, 1}, {10000, 1000, 2}});
    units.trackLength = 2;
    struct Case
    {
        const char *name;
        bool showSpeed, percentage, metric;
        int reportDigits;
        QStringList lap;  // Theoretical, Delta, FL-OL
        QStringList s1;   // time, delta
        QStringList trap; // time, delta
    };
    // Speed affects the lap columns alone: section times stay times and the trap reads as speed in
    // each case. The theoretical lap also keeps three decimals when reportDigits is 2. The fast
    // lap in the speed case takes 101 s, 71.287 mph, which is 0.713 below 72. Metric values are
    // the same ones times 1.609344.
    const Case cases[] = {
        {"times",
         false,
         false,
         false,
         3,
         {"100.000", "0.500", "1.000"},
         {"30.000", "0.300"},
         {"180.000", "20.000"}},
        {"two digits",
         false,
         false,
         false,
         2,
         {"100.000", "0.50", "1.00"},
         {"30.00", "0.30"},
         {"180.00", "20.00"}},
        // 2 miles in 100 s is 72 mph; against 90 s (80 mph) it is 8 mph down; the fast lap a second slower.
        {"speed",
         true,
         false,
         false,
         3,
         {"72.000", "-8.000", "0.713"},
         {"30.000", "0.300"},
         {"180.000", "20.000"}},
        {"metric speed",
         true,
         false,
         true,
         3,
         {"115.873", "-12.875", "1.147"},
         {"30.000", "0.300"},
         {"289.682", "32.187"}},
        // Slower than the reference reads negative.
        {"percent",
         false,
         true,
         false,
         3,
         {"100.000", "-0.556", "-1.000"},
         {"30.000", "-1.000"},
         {"180.000", "-10.000"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        options.showSpeed = c.showSpeed;
        units.deltaPercentage = c.percentage;
        units.metric = c.metric;
        units.reportDigits = c.reportDigits;
        const QStringList row = fill().rows[1];
        EXPECT_EQ(row.mid(4, 3), c.lap);
        EXPECT_EQ(row.mid(S1, 2), c.s1);
        EXPECT_EQ(row.mid(T1, 2), c.trap);
    }
}

TEST_F(SplitGridTextTest, ZeroReferencesLeaveDeltasEmpty)
{
    addCar(QStringLiteral("7"), 1, 100000, {{30000, 300, 2}});
    units.trackLength = 2;
    // Neither a percentage nor a speed can be formed from a reference of 0, so the cell stays
    // empty instead of showing the result of a division by zero.
    reference = {};
    reference.sections = {0};
    units.deltaPercentage = true;
    EXPECT_EQ(fill().rows[1][5], QString());
    EXPECT_EQ(fill().rows[1][S1 + 1], QString());
    units.deltaPercentage = false;
    options.showSpeed = true;
    EXPECT_EQ(fill().rows[1][5], QString());
}

// Issue 177: the section ranking gives a car without an optimal lap, or without a best lap (driven before the
// program joined the race), one hour. The lap cells show no such hour, nor a difference taken with it.
TEST_F(SplitGridTextTest, Issue177TheRankingsHourIsNoLapTime)
{
    addCar(QStringLiteral("7"), 1, 3600000);
    addCar(QStringLiteral("8"), 2, 60000);
    set(1, "DeltaLap", 60000 - 3600000);
    set(1, "DeltaFL2OL", 3600000 - 60000);
    // The second car's differences are 3540000 one way and the other; both go blank while its own
    // lap of 60.000 stays.
    const SplitGridFill grid = fill();
    EXPECT_EQ(grid.rows[1].mid(4, 3), QStringList({"", "", ""}));
    EXPECT_EQ(grid.rows[2].mid(4, 3), QStringList({"60.000", "", ""}));
}

// Row 1 of a group shows the car ranked first there, so car 7 leads S1 and car 8 leads S2 in the
// same grid row, each with its number in the group's first column.
TEST_F(SplitGridTextTest, IndividualLayoutListsEachSectionInItsRankOrder)
{
    options.individual = true;
    addCar(QStringLiteral("7"), 1, 90000, {{30000, 0, 1}, {31000, 500, 2}, {std::nullopt, 0, std::nullopt}});
    addCar(QStringLiteral("8"), 2, 91000, {{30400, 400, 2}, {30500, 0, 1}, {10000, 0, 1}});
    const SplitGridFill grid = fill();
    EXPECT_EQ(grid.rows[1].mid(S1, 3), QStringList({"7", "30.000", "0.000"}));
    EXPECT_EQ(grid.rows[2].mid(S1, 3), QStringList({"8", "30.400", "0.400"}));
    EXPECT_EQ(grid.rows[1].mid(S2, 3), QStringList({"8", "30.500", "0.000"}));
    EXPECT_EQ(grid.rows[2].mid(S2, 3), QStringList({"7", "31.000", "0.500"}));
    // Car 7 has no rank in the trap: it is in no row of that group.
    EXPECT_EQ(grid.rows[1][T1], QStringLiteral("8"));
    EXPECT_EQ(grid.rows[2][T1], QString());
}

TEST_F(SplitGridTextTest, ASectionWithoutAFieldStopsTheFill)
{
    addCar(QStringLiteral("7"), 1, 90000, {{30000, 0, 1}});
    TSectionData added;
    added.Name = QStringLiteral("S9");
    // Added after makeTable(), so the table has no "S9" field. The fill reports this through
    // missingSection.
    sections.append(added);
    EXPECT_TRUE(fill().missingSection);
}

class SplitColumnWidthsTest : public SplitGridFixture
{
protected:
    // The column widths after a fill.
    QList<int> sized()
    {
        // A new grid for each call, so that widths from an earlier call cannot carry over.
        GridModel grid;
        fill().writeInto(grid);
        SizeSplitColumns(grid, SplitGridLayout::of(options, sections), metrics);
        QList<int> widths;
        for (int column = 0; column < grid.columnCount(); ++column)
            widths.append(grid.columnWidth(column));
        return widths;
    }
    // A column outside the list gives -1, which fails a check for 0 as well as one for a width
    // above 0.
    static int width(const QList<int> &widths, int column) { return widths.value(column, -1); }

    // Seven pixels per character; with the 4 added by the sizing, three characters make 25.
    FixedTextMetrics metrics{7};
};

TEST_F(SplitColumnWidthsTest, SectionKindsAndHideAndIncludeItems)
{
    addCar(QStringLiteral("7"), 1, 90000, {{30000, 0, 1}, {30000, 0, 1}, {10000, 0, 1}});
    // The table's fields depend on the section's name and not its type, so makeTable() is not
    // needed here.
    sections[1].Type = QStringLiteral("SP");
    QList<int> grid = sized();
    EXPECT_EQ(width(grid, 0), 0);
    EXPECT_EQ(width(grid, 1), 7 * 3 + 4) << "\"XX\" grown to its header";
    EXPECT_EQ(width(grid, 3), 7 * 16 + 4);
    EXPECT_GT(width(grid, 5), 0);
    EXPECT_GT(width(grid, S1), 0);
    EXPECT_GT(width(grid, S1 + 1), 0);
    EXPECT_GT(width(grid, S1 + 2), 0);
    for (int c = S1 + 3; c < S1 + 6; ++c)
        EXPECT_EQ(width(grid, c), 0) << "Lap, Elapsed and TOD wait for their Include items";
    EXPECT_EQ(width(grid, S2), 0) << "a pit section is not a standard one";
    EXPECT_EQ(width(grid, T1), 0) << "speed traps are not shown by default";
    EXPECT_EQ(width(grid, Engine), 7 * 10 + 4);

    // The Include items add columns one by one, and Elapsed stays at 0 because its own item is not
    // set.
    options.hideDeltas = true;
    options.hideSectionRank = true;
    options.includeLap = true;
    options.includeTOD = true;
    options.speedTraps = true;
    grid = sized();
    EXPECT_GT(width(grid, 5), 0) << "the theoretical lap's delta stays";
    EXPECT_EQ(width(grid, S1 + 1), 0);
    EXPECT_EQ(width(grid, S1 + 2), 0);
    EXPECT_GT(width(grid, S1 + 3), 0);
    EXPECT_EQ(width(grid, S1 + 4), 0);
    EXPECT_GT(width(grid, S1 + 5), 0);
    EXPECT_GT(width(grid, T1), 0);

    // Hiding the section times closes the whole groups, including Lap and TOD, which are still
    // switched on.
    options.hideSectionTimes = true;
    grid = sized();
    for (int c = S1; c < Engine; ++c)
        EXPECT_EQ(width(grid, c), 0) << c;
}

TEST_F(SplitColumnWidthsTest, ALapSectionNeverShowsAndColumnsGrowToTheirTexts)
{
    // The type is still that of a standard section, so it is the name that hides it. The table is
    // rebuilt because its time field must be called "LAP" too.
    sections[0].Name = QStringLiteral("LAP");
    makeTable();
    addCar(QStringLiteral("7"), 1, 90000, {{30000, 0, 1}, {30000, 0, 1}});
    // Twenty characters exceed the usual 16 of the driver column, which grows from 116 to 7 * 20 +
    // 4 = 144.
    table.setText(0, table.fieldIndex(u"Driver"), QString(20, u'x'));
    const QList<int> grid = sized();
    EXPECT_EQ(width(grid, S1), 0);
    EXPECT_GT(width(grid, S2), 0);
    EXPECT_EQ(width(grid, 3), 7 * 20 + 4);
}

} // namespace
