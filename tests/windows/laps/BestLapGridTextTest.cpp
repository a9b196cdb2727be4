/*
 * Checks the best lap grid as plain text, widths, sort fields and brushes, without opening a
 * window. Tests that look at cells add cars with section times, run compute() to fill the analysis
 * table, and then let fill() turn that table into rows of strings. fill() takes the layout and
 * units anew at each call, so a change to gridOptions, Track or units shows in the next fill()
 * without another compute(). Row 0 of the result holds the header and column 2 the car number,
 * which is how cells are found.
 */
#include "ui/grid/GridModel.h"
#include "ui/grid/SortState.h"
#include "ui/grid/TextMetrics.h"
#include "windows/laps/BestLapCellStyle.h"
#include "windows/laps/BestLapFixture.h"

namespace {

class BestLapGridTextTest : public BestLapFixture
{
protected:
    void SetUp() override
    {
        BestLapFixture::SetUp();
        // With one tick per millisecond the section times given to addCar read as milliseconds:
        // 90450 shows as 90.450.
        units.ticksPerMs = 1;
        units.decimals = 3;
        units.reportDigits = 3;
    }

    BestLapGridLayout layout() const
    {
        return BestLapGridLayout::of(gridOptions, Track, units.deltaPercentage);
    }
    BestLapGridFill fill() { return BestLapGridCells(analysis.table(), layout(), units, analysis.baseLap()); }
    // The cells of a car's row under a header.
    QString cell(const BestLapGridFill &f, const QString &number, const QString &title) const
    {
        // indexOf stops at the first match, so a title that occurs several times, such as "Delta",
        // means the lap's own column and not that of a section.
        const int column = int(f.rows[0].indexOf(title));
        for (const QStringList &row : f.rows)
            if (row[2].trimmed() == number)
                return column < 0 ? QStringLiteral("<no column>") : row[column];
        // The two marker texts keep a missing row or column apart from an empty cell, which some
        // tests expect.
        return QStringLiteral("<no row>");
    }
    void set(const QString &number, const char *field, qint64 v)
    {
        // Writes straight into the computed table, so the value lasts until the table is computed
        // again.
        analysis.table().setInteger(rowOf(number), analysis.table().fieldIndex(QString::fromLatin1(field)),
                                    v);
    }

    BestLapGridOptions gridOptions;
    SplitGridUnits units;
};

TEST_F(BestLapGridTextTest, TheTwoLayouts)
{
    // One section gives the lap layout and two give the layout with three columns per section.
    Track.SSections = 1;
    const BestLapGridLayout standing = layout();
    EXPECT_EQ(standing.header,
              QStringList({"", "P", "No", "Driver", "BestTime", "Delta", "FL", "Laps", "LapTime",
                           "\u00b1 FLT", "PTS", "PTime", "\u00b1 PT", "ElapsedTime", "TOD", "Average"}));
    Track.SSections = 2;
    // The rank title is R plus what follows the first letter of the section's name: "T" gives a
    // bare "R", "S10" gives "R10".
    Track.SectionList[2].Name = QStringLiteral("T");
    // The copy becomes entry 4. Of the five sections now listed the header below shows four, as
    // entry 3 is the pit section.
    Track.SectionList.append(Track.SectionList[0]);
    Track.SectionList[4].Name = QStringLiteral("S10");
    gridOptions.showSpeed = true;
    units.deltaPercentage = true;
    EXPECT_EQ(layout().header, QStringList({"",         "P",         "No",
                                            "Driver",   "BestSpeed", "Delta %",
                                            "S1",       "Delta %",   "R1",
                                            "S2",       "Delta %",   "R2",
                                            "T",        "Delta %",   "R",
                                            "S10",      "Delta %",   "R10",
                                            "Engine",   "Tire",      "P2P",
                                            "Track",    "Ambient",   "Humidity",
                                            "Pressure", "WindSpeed", "WindDirection",
                                            "FL",       "Tow",       "ElapsedTime",
                                            "TOD"}))
        << "pit sections get no triple";
}

TEST_F(BestLapGridTextTest, LapDeltaAsPercentageOfTheFirstRowShown)
{
    // The lap is the sum of the first two values, 90000 here and 90450 for car 2. The 2000 belongs
    // to the speed trap and is not part of the lap.
    addCar(QStringLiteral("1"), 1, {{50000, 40000, 2000}});
    addCar(QStringLiteral("2"), 2, {{50000, 40450, 2000}});
    ASSERT_TRUE(compute().computed);
    units.deltaPercentage = true;
    units.reportDigits = 1;
    // Car 2 is 450 behind 90000, which is 0.5 %. As a percentage slower is negative, while the
    // same gap as a time below is a positive 0.450.
    EXPECT_EQ(cell(fill(), QStringLiteral("2"), QStringLiteral("Delta %")), "-0.5");
    EXPECT_EQ(cell(fill(), QStringLiteral("1"), QStringLiteral("Delta %")), "") << "no delta above 0";
    units.deltaPercentage = false;
    EXPECT_EQ(cell(fill(), QStringLiteral("2"), QStringLiteral("Delta")), "0.450");
    EXPECT_EQ(cell(fill(), QStringLiteral("2"), QStringLiteral("BestTime")), "90.450");
}

TEST_F(BestLapGridTextTest, SectionCells)
{
    addCar(QStringLiteral("1"), 1, {{50000, 40000, 2000}});
    ASSERT_TRUE(compute().computed);
    EXPECT_EQ(cell(fill(), QStringLiteral("1"), QStringLiteral("T1")), "180.000") << "a trap shows its speed";
    EXPECT_EQ(cell(fill(), QStringLiteral("1"), QStringLiteral("S1")), "50.000");
    EXPECT_EQ(cell(fill(), QStringLiteral("1"), QStringLiteral("R1")), "1");
    units.metric = true;
    // 180 miles per hour times 1.609344 is 289.682 kilometres per hour. The conversion happens in
    // fill(), since nothing is computed again.
    EXPECT_EQ(cell(fill(), QStringLiteral("1"), QStringLiteral("T1")), "289.682");

    // A section value of 999999 ticks or more is no time, at ten ticks per millisecond too.
    for (int ticksPerMs : {1, 10}) {
        // At ten ticks per millisecond 999999 is just under 100 seconds and could pass for a time,
        // so this case shows that the limit is counted in ticks.
        units.ticksPerMs = ticksPerMs;
        set(QStringLiteral("1"), "S2", 999999);
        const BestLapGridFill f = fill();
        const int column = int(f.rows[0].indexOf(QStringLiteral("S2")));
        // The section's time, delta and rank sit side by side and go blank together.
        EXPECT_EQ(f.rows[1].mid(column, 3), QStringList({"", "", ""})) << ticksPerMs;
    }
}

TEST_F(BestLapGridTextTest, AMissingSectionFieldAsksForANewTable)
{
    addCar(QStringLiteral("1"), 1, {{50000, 40000, 2000}});
    ASSERT_TRUE(compute().computed);
    // The table was computed before S3 joined the track, so it has no field for it, while the
    // layout made inside fill() already asks for one. Only a rebuild creates the field.
    TSectionData added = Track.SectionList[0];
    added.Name = QStringLiteral("S3");
    Track.SectionList.append(added);
    EXPECT_TRUE(fill().missingSection);
    ASSERT_TRUE(compute(BestLapAnalysis::Rebuild).computed);
    EXPECT_FALSE(fill().missingSection);
}

TEST_F(BestLapGridTextTest, HeaderDoubleClicksSortAndToggle)
{
    addCar(QStringLiteral("7"), 1, {{50000, 40000, 2000}});
    addCar(QStringLiteral("3"), 2, {{50000, 41000, 2000}});
    ASSERT_TRUE(compute().computed);
    const BestLapGridLayout l = layout();
    EXPECT_EQ(BestLapSortField(l, 0), "") << "column 0 does nothing";
    EXPECT_EQ(BestLapSortField(l, 1), "Rank");
    EXPECT_EQ(BestLapSortField(l, 5), "BestTime");
    // Columns 6, 7 and 8 are S1, its delta and its rank, and they share one sort field.
    EXPECT_EQ(BestLapSortField(l, 7), "S1") << "a triple sorts by its section";
    EXPECT_EQ(BestLapSortField(l, 8), "S1");

    SortState sort{QStringLiteral("Rank"), {}};
    sort.sortBy(BestLapSortField(l, 4));
    // The second sort by the same field turns the order round, which is why the call is made
    // twice.
    sort.sortBy(BestLapSortField(l, 4));
    EXPECT_EQ(sort.field, "BestTime DESC");
    sort.sortBy(BestLapSortField(l, 2));
    EXPECT_EQ(sort.field, "No");
    // The field sorted by before becomes the second key with its direction kept, so cars of equal
    // "No" would stand slowest first.
    EXPECT_EQ(sort.previous, "BestTime DESC");
    ResultTable &table = analysis.table();
    const QString index = FindOrCreateSortIndex(sort.field, sort.previous, table);
    ASSERT_TRUE(table.setCurrentIndex(index));
    EXPECT_TRUE(table.indexes()[table.indexOf(index)].keys[1].descending);
    // Car 7 ranks first, but the current index now sorts by number, so car 3 takes the first row
    // under the header.
    EXPECT_EQ(fill().rows[1][2].trimmed(), "3");
}

TEST_F(BestLapGridTextTest, WidthsFollowTheHideItems)
{
    addCar(QStringLiteral("1"), 1, {{50000, 40000, 2000}});
    ASSERT_TRUE(compute().computed);
    // Hidden columns stay in the layout with a width of 0, so the column numbers used below do not
    // shift.
    gridOptions.hideDeltas = true;
    GridModel grid;
    fill().writeInto(grid);
    SizeBestLapColumns(grid, layout(), FixedTextMetrics(7));
    EXPECT_EQ(grid.columnWidth(5), 0) << "the lap delta too";
    EXPECT_EQ(grid.columnWidth(7), 0);
    // Eight characters of 7 and a margin of 4 make 60; the rank column has room for three
    // characters, 25 in all.
    EXPECT_EQ(grid.columnWidth(6), 8 * 7 + 4);
    EXPECT_EQ(grid.columnWidth(8), 3 * 7 + 4);
    // The triples start at column 6, so S1 is at 6, S2 at 9 and the trap at 12.
    EXPECT_EQ(grid.columnWidth(9 + 3), 0) << "a trap is not a standard section";
    EXPECT_EQ(grid.columnWidth(grid.findTitle(QStringLiteral("Engine"))), 0);
}

TEST_F(BestLapGridTextTest, TheHeatMapComparesWithTheLeadersFastLapSection)
{
    // Car 1 leads with 30000 in S1. Car 2 is at -1 %, which passes only the threshold of -100, and
    // car 3 is at +1 %, which passes 0 as well.
    addCar(QStringLiteral("1"), 1, {{30000, 40000, 2000}});
    addCar(QStringLiteral("2"), 2, {{30300, 40000, 2000}});
    addCar(QStringLiteral("3"), 3, {{29700, 40000, 2000}});
    ASSERT_TRUE(compute().computed);
    GridModel grid;
    fill().writeInto(grid);
    BestLapPaint paint = BestLapPaint::fromModel(layout());
    paint.heatMap = true;
    paint.sessionBestColor = 0x111111;
    paint.stages.setLength(2);
    paint.stages[0].Threshold = -100;
    paint.stages[0].Color = 0x0000FF;
    paint.stages[1].Threshold = 0;
    paint.stages[1].Color = 0x00FF00;
    // Column 6 is S1. The paint is captured by reference, so switching the heat map off further
    // down affects the next call.
    const auto brushOf = [&](const char *number) {
        for (int row = 1; row < grid.rowCount(); ++row)
            if (grid.cell(2, row).trimmed() == QLatin1String(number))
                return BestLapCellStyle(grid, 6, row, paint).brush;
        // No colour expected here is -1, so a car without a row fails the comparison.
        return TColor(-1);
    };
    EXPECT_EQ(brushOf("2"), 0x0000FF) << "1% slower";
    EXPECT_EQ(brushOf("3"), 0x00FF00) << "1% faster";
    // Without the heat map the fastest S1 of the session, car 3's 29700, takes the session best
    // colour instead.
    paint.heatMap = false;
    EXPECT_EQ(brushOf("3"), 0x111111) << "the section's fastest";
}

TEST_F(BestLapGridTextTest, LeadingColumnsLoosenOverTheHeader)
{
    // The count comes from the layout and the three numbers alone, so no car is added and nothing
    // is computed.
    const BestLapGridLayout l = layout();
    EXPECT_EQ(BestLapFixedColumns(l, 2, 0, 4), 1);
    EXPECT_EQ(BestLapFixedColumns(l, 6, 3, 1), 4);
    EXPECT_EQ(BestLapFixedColumns(l, 6, 3, 4), 4);
}

} // namespace
