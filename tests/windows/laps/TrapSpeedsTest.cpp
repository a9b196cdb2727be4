/*
 * Tests the trap speed computation and the grid text made from it. The tests fill the globals
 * Track and LiveCompetitors, call compute and read its table; the grid tests pass that table on
 * with a TrapGridLayout to get cells, widths, sort fields and colours. Rebuild takes the fields
 * anew from Track.SpeedTraps, while Refill keeps the fields and updates the values. With one tick
 * per millisecond and traps of 0.1 mile, a time of 2000 is 0.1 / 2000 * 3600000 = 180 mph.
 */
#include "windows/laps/TrapSpeeds.h"

#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "windows/laps/TrapGridText.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// A live model for the trap speeds at one tick per millisecond: two traps ("TA", "TB", a tenth of a mile)
// and a pit trap ("TP"), and cars whose laps carry the traps' times.
class TrapSpeedsTest : public ::testing::Test
{
protected:
    // S1 takes section index 0, so trap t is at t + 1 in a lap's sections. In SpeedTraps the traps
    // TA, TB and TP are 0 to 2, the numbers seen in field names such as S0_Lap and SR2.
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        for (const char *name : {"S1", "TA", "TB", "TP"}) {
            TSectionData section;
            section.Name = QString::fromLatin1(name);
            // The second letter is tested first, since TP also begins with T and would otherwise
            // become an ordinary trap.
            section.Type = name[1] == 'P'   ? QStringLiteral("TP")
                           : name[0] == 'T' ? QStringLiteral("T")
                                            : QStringLiteral("S");
            section.Length = 0.1;
            Track.SectionList.append(section);
            if (name[0] == 'T')
                Track.SpeedTraps.append(section);
        }
        Track.Sections = int(Track.SectionList.size());
        SelectDisplayView();
    }
    void TearDown() override { ResetModelGlobals(); }

    // A selected car placed `rank`; each lap gives its TA, TB and TP times (0: none); its best sections are
    // the smallest of them.
    static TCompetitorInfo &addCar(const QString &number, int rank,
                                   std::initializer_list<std::array<qint64, 3>> laps)
    {
        TCompetitorInfo car;
        car.Number = number;
        car.Rank = rank;
        car.Selected = true;
        car.Driver = QStringLiteral("Driver");
        // Slot 0 is a placeholder, so lap n sits at LapList[n] and the first lap gets number 1.
        car.LapList.setLength(1);
        car.BestSections.Sections.setLength(4);
        for (const auto &times : laps) {
            TLapTimes lap;
            lap.Lap = int(car.LapList.size());
            lap.Sections.setLength(4);
            for (int t = 0; t < 3; ++t) {
                TSectionTimes &entry = lap.Sections[t + 1];
                entry.SectionTime = times[t];
                entry.Lap = lap.Lap;
                entry.ElapsedTime = 1000 * lap.Lap;
                TSectionTimes &best = car.BestSections.Sections[t + 1];
                // A best of 0 means none yet, so the first time is taken; the strict comparison
                // keeps the earlier lap when a later one only equals it.
                if (times[t] > 0 && (best.SectionTime == 0 || times[t] < best.SectionTime))
                    best = entry;
            }
            car.LapList.append(lap);
            car.Laps = lap.Lap;
        }
        car.FastTime = 70000;
        LiveCompetitors.append(car);
        return LiveCompetitors[LiveCompetitors.size() - 1];
    }

    int rowOf(const QString &number) const
    {
        return traps.table().locate({traps.table().fieldIndex(u"Nr")}, {number});
    }
    QVariant value(const QString &number, const char *field) const
    {
        return traps.table().value(rowOf(number), traps.table().fieldIndex(QString::fromLatin1(field)));
    }
    QStringList listed() const
    {
        QStringList numbers;
        for (int row : traps.table().viewRows())
            numbers.append(traps.table().text(row, traps.table().fieldIndex(u"Nr")));
        return numbers;
    }

    TrapSpeeds traps;
    TrapSpeedOptions options;
};

TEST_F(TrapSpeedsTest, WithoutTrapsOnlyTheBaseFields)
{
    Track.SpeedTraps.clear();
    addCar(QStringLiteral("1"), 1, {{2000, 2100, 0}});
    traps.compute(options, TrapSpeeds::Rebuild);
    EXPECT_EQ(traps.table().fieldCount(), 8);
    EXPECT_EQ(value(QStringLiteral("1"), "TopSpeed").toDouble(), 0);
}

TEST_F(TrapSpeedsTest, EachTrapHoldsTheCarsOwnBestWithAndWithoutInvalidatedLaps)
{
    // Car 1 sets its bests in different laps, TA in lap 1 and TB in lap 2, so each trap must keep
    // its own lap number. addCar fills both BestSections and LapList, so both settings must give
    // the same result.
    addCar(QStringLiteral("1"), 1, {{2000, 2200, 0}, {2100, 2000, 0}});
    addCar(QStringLiteral("2"), 2, {{1900, 2100, 0}});
    for (bool everyLap : {false, true}) {
        options.includeInvalidatedLaps = everyLap;
        traps.compute(options, TrapSpeeds::Rebuild);
        EXPECT_EQ(value(QStringLiteral("1"), "TA"), 2000) << everyLap;
        EXPECT_EQ(value(QStringLiteral("1"), "S0_Lap"), 1) << everyLap;
        EXPECT_EQ(value(QStringLiteral("1"), "TB"), 2000) << everyLap;
        EXPECT_EQ(value(QStringLiteral("1"), "S1_Lap"), 2) << everyLap;
        EXPECT_EQ(value(QStringLiteral("2"), "SR0"), 1) << everyLap;
        // Delta0 leaves out the trap's length: 1800 - 1894.74 is about -94.74, where 0.1 mile
        // would make it -9.47.
        EXPECT_NEAR(value(QStringLiteral("1"), "Delta0").toDouble(), (1 / 2000.0 - 1 / 1900.0) * 3600000,
                    1e-9);
        EXPECT_DOUBLE_EQ(value(QStringLiteral("1"), "TopSpeed").toDouble(), 180) << everyLap;
    }
}

TEST_F(TrapSpeedsTest, AMissingBestRanksLastAndACarWithoutTheLastTrapIsNotListed)
{
    // Cars 1 and 3 tie in TA, so car 3 comes second; car 2 has no time there and comes third. P4
    // would be fastest with 1000 but takes no place, and car 5 has no laps.
    addCar(QStringLiteral("1"), 1, {{2000, 2000, 0}});
    addCar(QStringLiteral("2"), 2, {{0, 2000, 0}});
    addCar(QStringLiteral("3"), 3, {{2000, 0, 0}});
    addCar(QStringLiteral("P4"), 4, {{1000, 1000, 0}});
    addCar(QStringLiteral("5"), 5, {});
    options.showAll = true;
    traps.compute(options, TrapSpeeds::Rebuild);
    EXPECT_EQ(value(QStringLiteral("2"), "TA"), TrapSpeeds::NoTrapTime);
    EXPECT_EQ(value(QStringLiteral("2"), "SR0"), 3);
    EXPECT_EQ(value(QStringLiteral("3"), "SR0"), 2) << "equal times rank in the order added";
    EXPECT_EQ(listed(), QStringList({"1", "2", "3"})) << "every car has a best in TB, 999999 included";

    EXPECT_TRUE(value(QStringLiteral("1"), "SR2").isNull()) << "no pit trap without Show Pit Traps";
    options.showPitTraps = true;
    // A Refill is enough to bring in the pit trap. No car has a TP time, so they tie and car 1,
    // added first, ranks 1.
    traps.compute(options, TrapSpeeds::Refill);
    EXPECT_EQ(value(QStringLiteral("1"), "SR2"), 1);

    options.showPitTraps = false;
    options.includeInvalidatedLaps = true;
    traps.compute(options, TrapSpeeds::Refill);
    EXPECT_EQ(listed(), QStringList({"1", "2"})) << "car 3 has no time in TB";
}

TEST_F(TrapSpeedsTest, NothingToListChecksShowAll)
{
    // The only car is not selected, so the list would be empty; compute then switches to showing
    // all cars and reports that in its result.
    addCar(QStringLiteral("1"), 1, {{2000, 2000, 0}}).Selected = false;
    EXPECT_TRUE(traps.compute(options, TrapSpeeds::Refill).checkedShowAll);
    EXPECT_EQ(listed(), QStringList({"1"}));
}

TEST_F(TrapSpeedsTest, ATrapAddedLaterShowsAfterARebuild)
{
    addCar(QStringLiteral("1"), 1, {{2000, 2000, 0}});
    traps.compute(options, TrapSpeeds::Refill);
    Track.SpeedTraps.clear();
    Track.SpeedTraps.append(Track.SectionList[1]);
    traps.compute(options, TrapSpeeds::Rebuild);
    EXPECT_EQ(traps.table().fieldIndex(u"TB"), -1);
    // TB is back in the track, but a Refill leaves the fields as they are; it takes the Rebuild
    // below to add it.
    Track.SpeedTraps.append(Track.SectionList[2]);
    traps.compute(options, TrapSpeeds::Refill);
    EXPECT_EQ(traps.table().fieldIndex(u"TB"), -1);
    traps.compute(options, TrapSpeeds::Rebuild);
    EXPECT_EQ(value(QStringLiteral("1"), "TB"), 2000);
}

TEST_F(TrapSpeedsTest, LapsFedOneByOneGiveTheFullScansTable)
{
    // Lap 2 improves TA and misses TB, lap 3 equals the best TA and improves TB, and lap 4
    // improves TA alone.
    const std::vector<std::array<qint64, 3>> laps = {
        {2100, 2200, 0}, {2000, 0, 0}, {2000, 2050, 0}, {1990, 2300, 0}};
    addCar(QStringLiteral("1"), 1, {});
    // The loop writes to LapList and leaves BestSections alone, so the bests have to come from the
    // laps themselves.
    options.includeInvalidatedLaps = true;
    traps.compute(options, TrapSpeeds::Rebuild);
    for (const auto &times : laps) {
        TCompetitorInfo &car = LiveCompetitors[0];
        TLapTimes lap;
        lap.Lap = int(car.LapList.size());
        lap.Sections.setLength(4);
        // The trap times of the lap arrive after the lap itself.
        car.LapList.append(lap);
        car.Laps = lap.Lap;
        // This refill meets the lap while its times are still 0; the next one must read the lap
        // again and not take it as done.
        traps.compute(options, TrapSpeeds::Refill);
        for (int t = 0; t < 3; ++t) {
            car.LapList[lap.Lap].Sections[t + 1].SectionTime = times[t];
            car.LapList[lap.Lap].Sections[t + 1].Lap = lap.Lap;
        }
        traps.compute(options, TrapSpeeds::Refill);
        // A fresh object has no earlier state, so its result comes from the laps as they now stand
        // and serves as the expected one.
        TrapSpeeds full;
        TrapSpeedOptions same = options;
        full.compute(same, TrapSpeeds::Rebuild);
        for (const char *field : {"TA", "S0_Lap", "TB", "S1_Lap", "TopSpeed"})
            EXPECT_EQ(value(QStringLiteral("1"), field),
                      full.table().value(0, full.table().fieldIndex(QString::fromLatin1(field))))
                << field << " after lap " << lap.Lap;
    }
}

// The trap speeds grid over the computed table.
class TrapGridTextTest : public TrapSpeedsTest
{
protected:
    // The layout is made anew on each call, so a change to gridOptions or units shows without
    // another compute.
    QList<QStringList> cells()
    {
        return TrapGridCells(traps.table(),
                             TrapGridLayout::of(gridOptions, traps.traps(), int(Track.SpeedTraps.size())),
                             units);
    }
    TrapGridOptions gridOptions;
    TrapGridUnits units;
};

TEST_F(TrapGridTextTest, OneTrapWithoutSortByTopSpeedStartsAtColumnFive)
{
    Track.SpeedTraps.setLength(1);
    addCar(QStringLiteral("1"), 1, {{2000, 2000, 0}});
    traps.compute(options, TrapSpeeds::Rebuild);
    EXPECT_EQ(cells()[0], QStringList({"", "P", "Nr", "Driver", "Best Time", "TA", "Delta", "R", "Lap",
                                       "Elapsed", "TOD", "Engine"}));
    gridOptions.sortByTopSpeed = true;
    EXPECT_EQ(cells()[0][5], "TopSpeed");
}

TEST_F(TrapGridTextTest, MetricMultipliesSpeedsAndDeltasAndLeavesTimes)
{
    addCar(QStringLiteral("1"), 1, {{2000, 2000, 0}});
    addCar(QStringLiteral("2"), 2, {{2500, 2000, 0}});
    LiveCompetitors[1].FastTime = 3599999;
    traps.compute(options, TrapSpeeds::Rebuild);
    const int ta = int(cells()[0].indexOf(QStringLiteral("TA")));
    QList<QStringList> shown = cells();
    // Car 2 runs 0.1 / 2500 * 3600000 = 144 against car 1's 180, so its delta is -36 and it ranks
    // second.
    EXPECT_EQ(shown[2].mid(ta, 3), QStringList({"144.000", "-36.000", "2"}));
    EXPECT_EQ(shown[1][4], "70.000");
    EXPECT_EQ(shown[2][4], "") << "a best lap of an hour or more is no time";
    units.metric = true;
    shown = cells();
    // Speed and delta are scaled by the same factor, about 1.6093; the rank stays as it is.
    EXPECT_EQ(shown[2].mid(ta, 3), QStringList({"231.745", "-57.936", "2"}));
    EXPECT_EQ(shown[1][4], "70.000");
}

TEST_F(TrapGridTextTest, WidthsSortFieldsAndTheFastestCarsCells)
{
    addCar(QStringLiteral("1"), 1, {{2000, 2100, 0}});
    addCar(QStringLiteral("2"), 2, {{2100, 2000, 0}});
    traps.compute(options, TrapSpeeds::Rebuild);
    const TrapGridLayout layout =
        TrapGridLayout::of(gridOptions, traps.traps(), int(Track.SpeedTraps.size()));
    GridModel grid;
    WriteTrapGrid(grid, cells());
    SizeTrapColumns(grid, layout, FixedTextMetrics(7));
    // Each trap has six columns, from its time to TOD, so TB starts at ta + 6. Hidden columns keep
    // their place with width 0, which keeps these offsets valid.
    const int ta = grid.findTitle(QStringLiteral("TA"));
    EXPECT_EQ(grid.columnWidth(ta + 3), 0) << "Lap without Include Lap";
    EXPECT_EQ(grid.columnWidth(ta + 5), 0);
    EXPECT_EQ(TrapSortField(layout, ta + 1), "TA") << "a trap's Delta sorts by its time";
    EXPECT_EQ(TrapSortField(layout, ta + 5), "TA");
    EXPECT_EQ(TrapSortField(layout, 5), "TopSpeed");
    EXPECT_EQ(TrapSortField(layout, grid.columnCount() - 1), "Rank");

    TrapPaint paint = TrapPaint::fromModel(layout);
    // A colour set by the test itself, so the checks do not depend on what fromModel picks.
    paint.sessionBestColor = 0x123456;
    EXPECT_EQ(TrapCellStyle(grid, ta + 4, 1, paint).brush, 0x123456) << "car 1 is fastest in TA";
    EXPECT_NE(TrapCellStyle(grid, ta + 6, 1, paint).brush, 0x123456) << "but not in TB";
    EXPECT_EQ(TrapCellStyle(grid, ta + 6, 2, paint).brush, 0x123456);
}

} // namespace
