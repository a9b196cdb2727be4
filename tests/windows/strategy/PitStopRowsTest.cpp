/*
 * Checks how cars, laps and pit-lane passages become rows of the pit stop table, from the choice
 * of cars to fuel, base lap, totals and the rows at the chequered flag. Each test fills the race
 * it inherits from PitStopFixture, builds, and looks values up by car and lap. A finished row is
 * not written again, and the columns are made only for a table without fields. A test that changes
 * the data of a finished row or the track's sections therefore drops the table before it builds
 * again.
 */
#include "PitStopFixture.h"
#include "windows/strategy/RowFilter.h"

#include <gtest/gtest.h>

namespace {

class PitStopRowsTest : public ::testing::Test, public PitStopFixture
{
protected:
    // A missing row or a null field also comes out as 0 here, so emptiness has to be checked with
    // isNull.
    double number(const QString &car, int lap, const char *field) const
    {
        return value(table, car, lap, field).toDouble();
    }
    // True for an empty field and equally for a row that does not exist, which is how a car
    // without rows is checked.
    bool isNull(const QString &car, int lap, const char *field) const
    {
        return value(table, car, lap, field).isNull();
    }

    ResultTable table;
};

} // namespace

TEST_F(PitStopRowsTest, FieldsFollowTheTrackSections)
{
    // Indices 0 to 32 are the fixed fields, 33 to 35 the IN- fields of the three sections, 36 to
    // 38 their OUT- fields, and 39 is Engine.
    const QList<ResultTable::Field> fields = PitStopFields(track);
    ASSERT_EQ(fields.size(), 33 + 6 + 1);
    EXPECT_EQ(fields[32].name, u"Tire");
    EXPECT_EQ(fields[33].name, u"IN-S1");
    EXPECT_EQ(fields[36].name, u"OUT-S1");
    EXPECT_EQ(fields.last().name, u"Engine");
}

TEST_F(PitStopRowsTest, ChosenCarsGiveRowsAndTheFloatingCaptionListsThem)
{
    addCar(QStringLiteral("12"), 30).Selected = true;
    addStop(competitors.last(), 10);
    addCar(QStringLiteral("7"), 30);
    addStop(competitors.last(), 11);
    addCar(QStringLiteral("5"), 30);
    addStop(competitors.last(), 12);
    addCar(QStringLiteral("9"), 30).Selected = true; // chosen, no stops, no flag
    // Car 5 is chosen by being followed, cars 12 and 9 by Selected. The caption lists the chosen
    // cars in race order, including car 9, which has no stop and so no row. Car 7 gets its row
    // once showAll is on.
    followed = QStringLiteral("5");

    options.floating = true;
    EXPECT_EQ(build(table).caption, u"Pit Stops 12 5 9 ");
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_TRUE(isNull(QStringLiteral("7"), 11, "Car"));

    options.floating = false;
    EXPECT_EQ(build(table).caption, u"Pit Stops ");
    options.showAll = true;
    build(table);
    EXPECT_EQ(table.rowCount(), 3);
}

TEST_F(PitStopRowsTest, OneRowPerCarAndLapAndFinishedRowsStay)
{
    options.showAll = true;
    // The passage on lap 0 gives no row, and the two on lap 10 share one. That row holds the later
    // lane time, 31 s, and Stop 2, the place of the last passage in the list counted from 0.
    TCompetitorInfo &twice = addCar(QStringLiteral("3"), 12);
    addStop(twice, 0);
    addStop(twice, 10, 30000);
    addStop(twice, 10, 31000);
    addStop(addCar(QStringLiteral("4"), 14), 10, 30000); // lap 14 run: Pit+4 set, the row finished
    build(table);
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(value(table, QStringLiteral("3"), 10, "Stop").toInt(), 2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("3"), 10, "PitLane"), 31.0);

    // Car 4's row is finished, so the new lane time must not reach it: the rebuild leaves 30 s.
    competitors[1].PitStopList[0].SectionTime = 45000;
    build(table);
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("4"), 10, "PitLane"), 30.0);
}

// A stop whose fourth lap after has no time never fills "Pit+4"; once the car has run past the laps its row
// reads, it and the later stops count as finished and are not written again.
TEST_F(PitStopRowsTest, AStopWithoutItsFourthLapAfterIsFinishedOnceTheCarIsPastIt_Issue143)
{
    options.showAll = true;
    TCompetitorInfo &car = addCar(QStringLiteral("3"), 20);
    addStop(car, 5);
    addStop(car, 10);
    car.LapList[9].LapTime = 0;
    ResultTable kept;
    MakePitStopTable(kept, track);
    // Built by hand because the fixture's build() passes no progress. The inputs must see the live
    // race, not a copy: the change of Laps further down has to reach the last build through them.
    const PitStopInputs inputs{competitors, session, track, lapOrder, followed, pitStart, pitEnd, options};
    PitStopProgress progress;
    BuildPitStopRows(inputs, kept, &progress);
    EXPECT_TRUE(value(kept, QStringLiteral("3"), 5, "Pit+4").isNull());
    EXPECT_EQ(progress.cars.value(QStringLiteral("3")).finishedStops, 2);
    EXPECT_TRUE(BuildPitStopRows(inputs, kept, &progress).written.isEmpty());

    // A fresh progress is needed, since the first one already counts both stops as finished. With
    // 10 laps run the car is not yet past the stop on lap 5, so the count stays 0.
    competitors[0].Laps = 10; // the first stop's laps after are not all run yet
    PitStopProgress early;
    BuildPitStopRows(inputs, kept, &early);
    EXPECT_EQ(early.cars.value(QStringLiteral("3")).finishedStops, 0);
}

// A build from nothing of a long race reads the cars' laps on several threads: the table, the rows it says it
// wrote and the progress it keeps are those of a build on one thread.
TEST_F(PitStopRowsTest, ABuildOnSeveralThreadsWritesWhatOneThreadWrites_Issue164)
{
    options.showAll = true;
    session.TrackStatus = QStringLiteral("C");
    // Ranks, flags, engines and stop laps vary by car, so a mix-up of cars between threads would
    // change some value. The extra passage falls on the lap of the fifth stop and adds no row.
    for (int c = 0; c < 40; ++c) {
        TCompetitorInfo &car = addCar(QString::number(c + 1), 120, c % 7 + 1);
        car.TrackStatus = c % 3 == 0 ? QStringLiteral("C") : QStringLiteral("G");
        car.Engine = QStringLiteral("E") + QString::number(c % 4);
        for (int stop = 1; stop <= 10; ++stop)
            addStop(car, stop * 11 + c % 5, 30000 + c * 100 + stop);
        addStop(car, 55 + c % 5); // a second passage on a stop's lap
        car.LapList[30 + c % 9].TrackStatus = QStringLiteral("Y");
        // Car index 1, for example, stops on lap 56, so its Pit+4 would be lap 60, which has no
        // time here.
        car.LapList[60].LapTime = c % 2 ? 0 : 61000; // a lap without a time leaves Pit+4 empty
        car.LapList[80].Sections.setLength(1);
    }
    const PitStopInputs inputs{competitors, session, track, lapOrder, followed, pitStart, pitEnd, options};
    ResultTable one, several;
    MakePitStopTable(one, track);
    MakePitStopTable(several, track);
    PitStopProgress oneKept, severalKept;
    const PitStopBuild byOne = BuildPitStopRows(inputs, one, &oneKept, 1);
    const PitStopBuild bySeveral = BuildPitStopRows(inputs, several, &severalKept, 4);

    ASSERT_EQ(several.rowCount(), one.rowCount());
    // Ten stop laps for each of 40 cars make 400 rows; more than that means the flag rows of cars
    // with status C are included.
    ASSERT_GT(one.rowCount(), 400);
    // Rows are compared by index, so the threaded build must also keep the row order.
    for (int row = 0; row < one.rowCount(); ++row) {
        for (int field = 0; field < one.fieldCount(); ++field)
            ASSERT_EQ(several.value(row, field), one.value(row, field)) << row << ' ' << field;
    }
    EXPECT_EQ(bySeveral.written, byOne.written);
    EXPECT_EQ(bySeveral.stale, byOne.stale);
    ASSERT_EQ(severalKept.cars.size(), oneKept.cars.size());
    for (auto car = oneKept.cars.cbegin(); car != oneKept.cars.cend(); ++car) {
        const PitStopProgress::Car kept = severalKept.cars.value(car.key());
        EXPECT_EQ(kept.finishedStops, car->finishedStops) << car.key().toStdString();
        EXPECT_EQ(kept.lastFinishedLap, car->lastFinishedLap);
        EXPECT_EQ(kept.engine, car->engine);
    }
}

TEST_F(PitStopRowsTest, LapsSinceTheStopBeforeSplitIntoGreenAndYellow)
{
    options.showAll = true;
    TCompetitorInfo &car = addCar(QStringLiteral("3"), 40);
    addStop(car, 20);
    addStop(car, 45); // beyond the laps run: missing laps count green
    car.LapList[21].TrackStatus = QStringLiteral("Y");
    car.LapList[22].TrackStatus = QStringLiteral("YF");
    car.LapList[23].TrackStatus = QStringLiteral("R");
    car.LapList[24].TrackStatus.clear();
    build(table);
    // Laps 21 to 45 are 25 laps. Y and YF make two yellow ones; R, the empty status and the
    // missing laps 41 to 45 count green, which leaves 23.
    const struct
    {
        int lap, lsp, green, yellow;
    } cases[] = {{20, 20, 20, 0}, {45, 25, 23, 2}};
    for (const auto &c : cases) {
        EXPECT_EQ(value(table, QStringLiteral("3"), c.lap, "LSP").toInt(), c.lsp) << c.lap;
        EXPECT_EQ(value(table, QStringLiteral("3"), c.lap, "GL").toInt(), c.green) << c.lap;
        EXPECT_EQ(value(table, QStringLiteral("3"), c.lap, "YL").toInt(), c.yellow) << c.lap;
    }
}

TEST_F(PitStopRowsTest, FuelFromTheLapsOrFromTheEconomies)
{
    options.showAll = true;
    // Case 1 adds 3.7854118 litres, one gallon, to 4 gallons: 5 used, and 10 laps * 2.5 miles / 5
    // = 5 mpg. Case 2 burns 40 litres over 25 miles (40.2336 km), or 99.419 litres per 100 km.
    // Without lap data the fuel is estimated as 25 miles / 5 mpg = 5 gallons and the economy stays
    // empty; a yellow economy of 0 prevents even the estimate.
    const struct
    {
        bool metric;
        double stintBefore, readingChange; // gallons, litres
        bool lapData;
        double economyGreen, economyYellow;
        std::optional<double> used, economy;
    } cases[] = {
        {false, 4.0, 3.7854118, true, 0, 0, 5.0, 5.0},
        {true, 40.0 / 3.7854118, 0.0, true, 0, 0, 40.0, 99.41936},
        {false, 0, 0, false, 5.0, 2.5, 10 * 2.5 / 5.0, std::nullopt},
        {false, 0, 0, false, 5.0, 0.0, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        competitors = {};
        table.drop();
        session.Metric = c.metric;
        TCompetitorInfo &car = addCar(QStringLiteral("3"), c.lapData ? 30 : 5);
        car.FuelEconomyGreen = c.economyGreen;
        car.FuelEconomyYellow = c.economyYellow;
        addStop(car, 10);
        if (c.lapData) {
            car.LapList[9].StintFuel = c.stintBefore;
            // FuelUsed is a running reading: the offset of 100 must cancel out, as just the change
            // from lap 9 to lap 10 counts.
            car.LapList[9].FuelUsed = 100;
            car.LapList[10].FuelUsed = 100 + c.readingChange;
        }
        build(table);
        const QVariant used = value(table, QStringLiteral("3"), 10, "FuelUsed");
        const QVariant economy = value(table, QStringLiteral("3"), 10, "FuelEconomy");
        ASSERT_EQ(used.isNull(), !c.used) << c.economyGreen;
        if (c.used) {
            EXPECT_NEAR(used.toDouble(), *c.used, 1e-4);
        }
        ASSERT_EQ(economy.isNull(), !c.economy) << c.metric;
        if (c.economy) {
            EXPECT_NEAR(economy.toDouble(), *c.economy, 1e-3);
        }
    }
}

// Car 1 leads every lap and ends lap k at k minutes; car 2 runs 2 s a lap slower.
TEST_F(PitStopRowsTest, BaseLapIsTheOwnLapOrTheLeadersLapRunMeanwhile)
{
    options.showAll = true;
    TCompetitorInfo &leader = addCar(QStringLiteral("1"), 30, 1);
    // Lap k takes 50 s plus k ms, so the expected BaseLap tells which lap was picked: 50.017 is
    // lap 17.
    for (int k = 1; k <= 30; ++k)
        leader.LapList[k].LapTime = 50000 + k;
    leader.LapList[18].LapStatus = QStringLiteral("P");
    TCompetitorInfo &car = addCar(QStringLiteral("2"), 25, 2);
    for (int k = 0; k <= 25; ++k)
        car.LapList[k].ElapsedTime = qint64(k) * 62000;
    car.LapList[9].LapTime = 62000;
    addStop(car, 10); // ends at 620 s: the leader's last lap ended before is lap 10
    addStop(car, 20); // 1240 s: lap 20
    addStop(car, 25); // 1550 s: lap 25
    // One entry per lap, then one per position; index 1 is the leader, and index 0 stays blank.
    for (int k = 0; k <= 30; ++k) {
        DynArray<TLapInfo> row;
        row.setLength(3);
        row[1].Number = QStringLiteral("1");
        row[2].Number = QStringLiteral("2");
        lapOrder.append(row);
    }

    build(table);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("2"), 10, "BaseLap"), 62.0) << "own lap before the stop";

    options.timeLostVsLeader = true;
    table.drop();
    build(table);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("2"), 10, "BaseLap"), 50.010);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("2"), 20, "BaseLap"), 50.020);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("2"), 25, "BaseLap"), 50.025);

    // The leader's lap 18 invalid: a stop while it was the last one takes lap 17.
    competitors[1].PitStopList[0].Lap = 18;
    // 1110 s lies between the ends of the leader's laps 18 (1080 s) and 19 (1140 s), so the search
    // lands on the invalid lap 18 and has to step back.
    competitors[1].LapList[18].ElapsedTime = 18 * 60000 + 30000;
    table.drop();
    build(table);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("2"), 18, "BaseLap"), 50.017);

    // Behind the car at lap L: -1; the leader's laps ending before the search does: none.
    competitors[0].LapList[25].ElapsedTime = 25 * 62000 + 1;
    // Leaves the leader laps 0 to 23, ending at 1380 s, while the stop's lap ends at 1550 s: no
    // later lap closes the search, so the field is empty.
    competitors[0].LapList.setLength(24);
    table.drop();
    build(table);
    EXPECT_TRUE(isNull(QStringLiteral("2"), 25, "BaseLap"));
    // Shortening the list dropped lap 25, so its end is set again, 1 ms after the car's own. The
    // leader is then behind at lap 25, which gives -1 instead of a time.
    competitors[0].LapList.setLength(31);
    competitors[0].LapList[25].ElapsedTime = 25 * 62000 + 1;
    table.drop();
    build(table);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("2"), 25, "BaseLap"), -1.0);
    competitors = {};
    lapOrder = {};
    addStop(addCar(QStringLiteral("2"), 25, 2), 10);
    table.drop();
    build(table);
    EXPECT_TRUE(isNull(QStringLiteral("2"), 10, "BaseLap")) << "no lap order: no leader";
}

TEST_F(PitStopRowsTest, SameLapAndNextLapLayouts)
{
    options.showAll = true;
    TCompetitorInfo &car = addCar(QStringLiteral("3"), 12);
    // Section 1 is the in-lap section and section 2 the out-lap one. The hour on lap 10 leaves
    // IN-PO empty but still shows in OutLap, and the 22 s on lap 11 tell the two layouts apart.
    car.LapList[10].Sections[1].SectionTime = 21000;
    car.LapList[10].Sections[2].SectionTime = 3600000; // an hour: left empty
    car.LapList[11].Sections[2].SectionTime = 22000;
    addStop(car, 10);

    // Same lap (pit-out after pit-in): in-lap and out-lap of lap 10, Pit+k as laps come.
    options.postPitLaps = false;
    build(table);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("3"), 10, "InLap"), 21.0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("3"), 10, "OutLap"), 3600.0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("3"), 10, "IN-PI"), 21.0);
    EXPECT_TRUE(isNull(QStringLiteral("3"), 10, "IN-PO"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("3"), 10, "Pit+2"), 60.0) << "written whatever the item says";
    EXPECT_TRUE(isNull(QStringLiteral("3"), 10, "Pit+4"));
    // The row still lacks Pit+4, so a rebuild fills it without a drop. Laps stays 12: the time of
    // lap 14 comes from the lap list.
    competitors[0].LapList.setLength(15);
    competitors[0].LapList[14].LapTime = 61000;
    build(table);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("3"), 10, "Pit+4"), 61.0);

    // Next lap (separate pit control line, pit-out before pit-in): the out-lap is lap 11's, Pit+k from
    // lap 12 and only with the item.
    track.PitControlLine = QStringLiteral("SFP");
    pitStart = 1;
    pitEnd = 0;
    // Pit+4 has finished the row, so without the drop the new layout would not be written.
    table.drop();
    build(table);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("3"), 10, "OutLap"), 22.0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("3"), 10, "OUT-PO"), 22.0);
    EXPECT_TRUE(isNull(QStringLiteral("3"), 10, "Pit+1"));
    options.postPitLaps = true;
    build(table);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("3"), 10, "Pit+1"), 60.0);
    // Here Pit+k is lap 10 + 1 + k, so Pit+3 reads the 61 s of lap 14 and Pit+4 would need lap 15.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("3"), 10, "Pit+3"), 61.0);
    EXPECT_TRUE(isNull(QStringLiteral("3"), 10, "Pit+4")) << "no lap 15: the row is not finished";
}

TEST_F(PitStopRowsTest, TotalsAverageAndTimeLost)
{
    MakePitStopTable(table, track);
    // 20 + 30 + 25 = 75 is the total. On the same line it is compared with one base lap, 75 - 40 =
    // 35; otherwise it covers two laps, so the average is 37.5 and the loss 75 - 80 = -5. An
    // in-lap of 0 leaves all three empty, a base of 0 or -1 just the time lost.
    const struct
    {
        double in, lane, out, base;
        bool sameLine;
        std::optional<double> total, average, lost;
    } cases[] = {
        {20, 30, 25, 40, true, 75, 75, 35},
        {20, 30, 25, 40, false, 75, 37.5, -5},
        {0, 30, 25, 40, true, std::nullopt, std::nullopt, std::nullopt},
        {20, 30, 25, 0, true, 75, 75, std::nullopt},
        {20, 30, 25, -1, true, 75, 75, std::nullopt},
    };
    for (const auto &c : cases) {
        const int row = table.appendRow();
        table.setNumber(row, table.fieldIndex(u"InLap"), c.in);
        table.setNumber(row, table.fieldIndex(u"PitLane"), c.lane);
        table.setNumber(row, table.fieldIndex(u"OutLap"), c.out);
        table.setNumber(row, table.fieldIndex(u"BaseLap"), c.base);
        ApplyPitStopTotals(table, c.sameLine);
        const auto check = [&](const char *field, std::optional<double> expected) {
            const QVariant got = table.value(row, table.fieldIndex(QString::fromLatin1(field)));
            EXPECT_EQ(got.isNull(), !expected) << field << " row " << row;
            if (expected && !got.isNull()) {
                EXPECT_DOUBLE_EQ(got.toDouble(), *expected) << field << " row " << row;
            }
        };
        check("Total", c.total);
        check("Average", c.average);
        check("TimeLost", c.lost);
    }
}

TEST_F(PitStopRowsTest, ChequeredFlagRow)
{
    options.showAll = true;
    session.TrackStatus = QStringLiteral("C");
    TCompetitorInfo &twoStops = addCar(QStringLiteral("1"), 80, 4);
    twoStops.TrackStatus = QStringLiteral("C");
    addStop(twoStops, 30);
    addStop(twoStops, 60);
    TCompetitorInfo &none = addCar(QStringLiteral("2"), 80, 5);
    none.TrackStatus = QStringLiteral("K");
    TCompetitorInfo &lastLap = addCar(QStringLiteral("3"), 80, 6);
    lastLap.TrackStatus = QStringLiteral("C");
    addStop(lastLap, 80);

    build(table);
    // The flag row stands on the last lap. Its Stop is the number of passages plus 2, so 4 for two
    // stops and 2 for none, and LSP runs from the last stop: 80 - 60 = 20.
    EXPECT_EQ(value(table, QStringLiteral("1"), 80, "Stop").toInt(), 4);
    EXPECT_EQ(value(table, QStringLiteral("1"), 80, "LSP").toInt(), 20);
    EXPECT_EQ(value(table, QStringLiteral("1"), 80, "InRank").toInt(), 4);
    EXPECT_EQ(value(table, QStringLiteral("1"), 80, "OutRank").toInt(), 4);
    for (const char *field : {"BaseLap", "PitLane", "InLap", "OutLap"})
        EXPECT_EQ(value(table, QStringLiteral("1"), 80, field), QVariant(0.0)) << field;
    EXPECT_EQ(value(table, QStringLiteral("2"), 80, "Stop").toInt(), 2);
    EXPECT_EQ(value(table, QStringLiteral("2"), 80, "LSP").toInt(), 80);
    EXPECT_EQ(value(table, QStringLiteral("3"), 80, "Stop").toInt(), 0) << "the stop's row, no flag row";

    // "Exclude non-Green Stops" hides the flag rows with the caution stops.
    options.excludeNonGreen = true;
    // The option acts through the filter text of the build: the hidden rows stay in the table,
    // where locate still finds them.
    const RowFilterResult green = RowFilter(build(table).filter, table);
    ASSERT_TRUE(green.filter) << green.error.toStdString();
    for (const auto &[car, lap, shown] : {std::tuple{"1", 30, true}, {"1", 80, false}, {"2", 80, false}})
        EXPECT_EQ(green.filter(table, table.locate({table.fieldIndex(u"Car"), table.fieldIndex(u"Lap")},
                                                   {QString::fromLatin1(car), lap})),
                  shown)
            << car << "@" << lap;
    options.excludeNonGreen = false;

    session.RunType = QStringLiteral("P");
    table.drop();
    build(table);
    for (const char *field : {"BaseLap", "PitLane", "InLap", "OutLap", "TOD", "Flag", "InRank", "Pit-1"})
        EXPECT_TRUE(isNull(QStringLiteral("2"), 80, field)) << field;
}

// A stop on a lap the car's lap list does not hold costs that row its lap fields, nothing else.
TEST_F(PitStopRowsTest, AStopBeyondTheLapsKeepsItsRowAndTheOtherCars)
{
    options.showAll = true;
    options.timeLostVsLeader = true;
    // Lap 35 is past the 20 laps run: the lane time comes from the passage itself, but InLap has
    // no lap to read.
    addStop(addCar(QStringLiteral("1"), 20), 35, 29000);
    addStop(addCar(QStringLiteral("2"), 20), 10);
    build(table);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("1"), 35, "PitLane"), 29.0);
    EXPECT_TRUE(isNull(QStringLiteral("1"), 35, "InLap"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("2"), 10, "InLap"), 20.0);

    // A section the track gains after the table was made has no column until the table is made again.
    TSectionData added;
    added.Name = QStringLiteral("S9");
    track.SectionList.append(added);
    // Each lap needs a fourth section time as well, here a copy of the 20 s before it, or IN-S9
    // would have nothing to show after the drop.
    for (TCompetitorInfo &car : competitors)
        for (TLapTimes &lap : car.LapList)
            lap.Sections.append(lap.Sections.last());
    build(table);
    EXPECT_LT(table.fieldIndex(u"IN-S9"), 0);
    EXPECT_EQ(table.rowCount(), 2);
    table.drop();
    build(table);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("2"), 10, "IN-S9"), 20.0);
}
