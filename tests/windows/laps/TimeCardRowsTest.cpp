/*
 * Checks the writing of time card rows from the model: the table's fields, the values and units in
 * them, and which laps a pass writes. The fixture's addCar builds a car whose lap n ends at n
 * times 100 s, write() puts its laps into the table, and value() reads a field back by car and
 * elapsed seconds. That pair identifies a row, so writing a lap again replaces its values and adds
 * no row. Full passes write each lap of the car, while live passes depend on what earlier ones
 * wrote.
 */
#include "session/ModelGlobals.h"
#include "windows/laps/TimeCardFixture.h"

#include <cmath>

using TimeCardRowsTest = TimeCardFixture;

TEST_F(TimeCardRowsTest, TheTableHasTheCardsFieldsSectionsAndIndexes)
{
    QStringList names;
    for (const ResultTable::Field &field : table.fields())
        names << field.name;
    EXPECT_EQ(names.mid(0, 16), (QStringList{"P", "Car", "Driver", "Lap", "LapTime", "Diff", "Gap", "Status",
                                             "Speed", "LSP", "Team", "Engine", "Flag", "S1", "S2", "T1"}));
    // The thirteen fixed fields and the track's three sections come first, then 18 more, which
    // makes 34.
    EXPECT_EQ(names.size(), 16 + 18);
    EXPECT_EQ(names.last(), "Throttle");
    QStringList indexes;
    for (const ResultTable::Index &index : table.indexes())
        indexes << index.name;
    EXPECT_EQ(indexes, (QStringList{"S1", "S2", "T1", "Car", "Lap", "LapTime", "ElapsedTime", "TOD"}));
    EXPECT_EQ(table.currentIndex(), "ElapsedTime");
}

TEST_F(TimeCardRowsTest, CarTextsGiveEveryNumberInThem)
{
    const QStringList both{"12", "7"};
    // Blanks and commas separate alike and in any run: the two commas in the last text give no
    // empty number between 12 and 7.
    for (const char *text : {"12 7", "12,7", "12, 7", " 12,,7 "})
        EXPECT_EQ(SplitCarText(QString::fromLatin1(text)), both) << text;
    EXPECT_TRUE(SplitCarText(QString()).isEmpty());
}

TEST_F(TimeCardRowsTest, ASecondRefreshLeavesOneRowPerLapWithItsNewValues)
{
    TCompetitorInfo &car = addCar(QStringLiteral("12"), 3);
    EXPECT_EQ(write(QStringLiteral("12")).rows, 3);
    car.LapList[2].LapTime = 95000;
    car.LapList[2].GapToLeader = QStringLiteral("+1.5");
    // The count is of rows written, not of rows added: three laps are written again and the table
    // still has three.
    EXPECT_EQ(write(QStringLiteral("12")).rows, 3);
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 200.0, "LapTime").toDouble(), 95.0);
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "Diff").toString(), "+1.5");
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "Lap").toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "Team").toString(), "Team 12");
    // Two laps of 2 miles in 90.001 s: 80.0 mph.
    EXPECT_NEAR(value(QStringLiteral("12"), 100.0, "Speed").toDouble(), 2.0 / 90001 * 3600000, 1e-9);
}

TEST_F(TimeCardRowsTest, StatusAndDriverKeepTheirWidths)
{
    TCompetitorInfo &car = addCar(QStringLiteral("12"), 3);
    car.LapList[1].LapStatus = QStringLiteral("INVALIDATED");
    car.LapList[2].LapStatus = QStringLiteral("TOWLAP");
    // The text has 17 letters with its blank and the field keeps 16, so the last "s" is cut off.
    car.LapList[2].Driver = QStringLiteral("Seventeen Letters");
    write(QStringLiteral("12"));
    EXPECT_EQ(value(QStringLiteral("12"), 100.0, "Status").toString(), "I");
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "Status").toString(), "T");
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "Driver").toString(), "Seventeen Letter");
    // A lap without a driver shows the car's.
    EXPECT_EQ(value(QStringLiteral("12"), 300.0, "Driver").toString(), "Ann Driver");
}

TEST_F(TimeCardRowsTest, WeatherAndSpeedsFollowTheMetricOption)
{
    TCompetitorInfo &car = addCar(QStringLiteral("12"), 1);
    TLapTimes &lap = car.LapList[1];
    lap.LapTime = 90000;
    // 36.5 and 70.5 lie halfway and go to the even 36 and 70, and a humidity of 0.125 is 12.5
    // percent and shows as 12. In metric, (36.5 - 32) * 5 / 9 is 2.5, which goes to 2. Rounding
    // halves up would fail each of these.
    lap.TrackTemp = 36.5; // 2.5 °C, halves to even
    lap.AmbTemp = 70.5;   // 21.38 °C
    lap.Humidity = 0.125;
    lap.Pressure = 30.0;
    lap.WindSpeed = 10.0;
    lap.WindChill = 50.0;
    struct Case
    {
        bool metric;
        const char *field;
        double expected;
    };
    const Case cases[] = {
        {false, "Speed", 80.0},
        {true, "Speed", 80.0 * 1.609344},
        {false, "Track", 36},
        {true, "Track", 2},
        {false, "Ambient", 70},
        {true, "Ambient", 21},
        {false, "Humidity", 12},
        {true, "Humidity", 12},
        {false, "Pressure", 30.0},
        {true, "Pressure", 30.0 * 3.386389},
        {false, "WindSpeed", 10.0},
        {true, "WindSpeed", 10.0 * 1.609344},
        {false, "WindChill", 50.0},
        {true, "WindChill", 50.0},
        {false, "T1", 0.1 / 2000 * 3600000},
        {true, "T1", 0.1 / 2000 * 3600000 * 1.609344},
    };
    for (const Case &c : cases) {
        // The unit is chosen when a row is written, so the lap is written anew for each case and
        // its one row takes the new value.
        LiveSessionInfo.Metric = c.metric;
        write(QStringLiteral("12"));
        EXPECT_NEAR(value(QStringLiteral("12"), 100.0, c.field).toDouble(), c.expected, 1e-9)
            << c.field << (c.metric ? " metric" : "");
    }
}

TEST_F(TimeCardRowsTest, SectionsShowTimesOrSpeedsAndKeepTheirValueForNoTime)
{
    TCompetitorInfo &car = addCar(QStringLiteral("12"), 2);
    // A section time of an hour counts as no time, just like the 0 below, and both fields stay
    // without a value.
    car.LapList[1].Sections[0].SectionTime = 3600000; // an hour
    car.LapList[1].Sections[1].SectionTime = 0;
    write(QStringLiteral("12"));
    EXPECT_FALSE(value(QStringLiteral("12"), 100.0, "S1").isValid());
    EXPECT_FALSE(value(QStringLiteral("12"), 100.0, "S2").isValid());
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 200.0, "S1").toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 200.0, "T1").toDouble(), 180.0); // a trap is a speed

    // A time lost later leaves the value written before.
    car.LapList[2].Sections[0].SectionTime = 0;
    // With speeds on, S2 becomes 0.9 miles in 45 s, or 72 mph. S1 now has no time to turn into a
    // speed, so the 40.0 s written before stays.
    options.showSpeed = true;
    write(QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 200.0, "S1").toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 200.0, "S2").toDouble(), 0.9 / 45000 * 3600000);

    // With one section only, no section field is written.
    Track.Sections = 1;
    // A new car is needed here, since car 12's row would still show its earlier section values.
    addCar(QStringLiteral("7"), 1);
    write(QStringLiteral("7"));
    EXPECT_FALSE(value(QStringLiteral("7"), 100.0, "S1").isValid());
}

TEST_F(TimeCardRowsTest, ALapWithOnlyATimeOfDayGetsItsElapsedTimeInTableAndModel)
{
    LiveSessionInfo.StartTime = 36000000;
    TCompetitorInfo &car = addCar(QStringLiteral("12"), 1);
    // Without an elapsed time the lap would have no key for its row. It is taken from the time of
    // day less the session's start, 36123456 - 36000000 = 123456 ticks, and stored in the model
    // too.
    car.LapList[1].ElapsedTime = 0;
    car.LapList[1].TOD = 36000000 + 123456;
    write(QStringLiteral("12"));
    EXPECT_EQ(car.LapList[1].ElapsedTime, 123456);
    EXPECT_GE(rowOf(QStringLiteral("12"), 123.456), 0);
}

TEST_F(TimeCardRowsTest, PushToPassUsedAndLapsSincePitCountFromTheEntryBefore)
{
    // Used is the remaining count of the entry before less the lap's own: lap 1 gives 10 - 9 = 1
    // with the help of entry 0, and lap 3 gives 9 - 7 = 2.
    TCompetitorInfo &car = addCar(QStringLiteral("12"), 5);
    const int remaining[] = {10, 9, 9, 7, 7, 6};
    for (int i = 0; i <= 5; ++i)
        car.LapList[i].PushToPass = remaining[i];
    // The pit lap itself still counts, as 2; the lap after it starts again at 1, so lap 5 shows 3.
    car.LapList[2].LapStatus = QStringLiteral("P");
    const TimeCardWrite written = write(QStringLiteral("12"));
    EXPECT_TRUE(written.pushToPassSeen);
    EXPECT_FALSE(written.tyreTypeSeen);
    struct Case
    {
        int lap, used, sincePit;
    };
    for (const Case c : {Case{1, 1, 1}, Case{2, 0, 2}, Case{3, 2, 1}, Case{4, 0, 2}, Case{5, 1, 3}}) {
        EXPECT_EQ(value(QStringLiteral("12"), 100.0 * c.lap, "OT_Used").toInt(), c.used) << c.lap;
        EXPECT_EQ(value(QStringLiteral("12"), 100.0 * c.lap, "LSP").toInt(), c.sincePit) << c.lap;
        EXPECT_EQ(value(QStringLiteral("12"), 100.0 * c.lap, "OT_Remain").toInt(), remaining[c.lap]) << c.lap;
    }
}

TEST_F(TimeCardRowsTest, ALiveRefreshWritesOnlyTheLastLapWrittenAndTheNewOne)
{
    addCar(QStringLiteral("12"), 4);
    addCar(QStringLiteral("7"), 4);
    TCompetitorInfo &car = LiveCompetitors[0];
    write(QStringLiteral("12"));
    write(QStringLiteral("7"));
    car.LapList[1].LapTime = 99000; // changed behind the card's back: not written by a live refresh
    // Lap 4 was the last one written, and its status can still change after that; a live pass
    // therefore writes it once more along with lap 5.
    car.LapList[4].LapStatus = QStringLiteral("P");
    addLap(car);

    EXPECT_EQ(write(QStringLiteral("12"), TimeCardPass::NewLaps).rows, 2);
    // Car 7 has no new lap, so just its last one is repeated. What was written is kept per car,
    // and the table ends at 5 + 4 rows.
    EXPECT_EQ(write(QStringLiteral("7"), TimeCardPass::NewLaps).rows, 1);
    EXPECT_EQ(table.rowCount(), 9);
    EXPECT_EQ(value(QStringLiteral("12"), 400.0, "Status").toString(), "P");
    // The count restarts after the pit stop on lap 4, although the laps before it are not written
    // in this pass.
    EXPECT_EQ(value(QStringLiteral("12"), 500.0, "LSP").toInt(), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 100.0, "LapTime").toDouble(), 90.001);

    // A full pass writes all five laps and so picks up the 99 s that the live pass left alone.
    EXPECT_EQ(write(QStringLiteral("12")).rows, 5);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 100.0, "LapTime").toDouble(), 99.0);
}

TEST_F(TimeCardRowsTest, TheTowFilterHidesTowLapsAndKeepsRowsWithoutAMark)
{
    TCompetitorInfo &car = addCar(QStringLiteral("12"), 3);
    car.LapList[2].TowLap = true;
    write(QStringLiteral("12"));
    // A row like the summary's, with a car text only: its empty tow mark must not hide it.
    table.upsert({table.fieldIndex(u"Car")}, {QStringLiteral("BTL")});
    table.setFilter(TowLapFilter(table));
    EXPECT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.viewCount(), 3);
    // Places in the view count from 1, so 0 says that the tow lap is not in it.
    EXPECT_EQ(table.position(rowOf(QStringLiteral("12"), 200.0)), 0);
    // A row without an elapsed time sorts first.
    EXPECT_EQ(table.text(table.viewRow(1), table.fieldIndex(u"Car")), "BTL");
}
