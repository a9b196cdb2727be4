/*
 * Checks how stints become report rows: which cars are listed, what finished and still open stints
 * show, and how cells are styled. A test adds cars and their stints, adjusts the session where
 * needed, then builds the table and reads cells by field name. Building also writes times of day
 * back into the cars' stints, so the competitors are output as well as input.
 */
#include "windows/strategy/StintReportRows.h"

#include "StintFixture.h"
#include "windows/strategy/StintReportColumns.h"

#include <gtest/gtest.h>

namespace {

// A race at 1 tick per ms started at 10:00, 2 000 s elapsed.
class StintReportRowsTest : public ::testing::Test
{
protected:
    StintReportRowsTest()
    {
        // Units differ: StartTime is in milliseconds since midnight, ElapsedSeconds in seconds,
        // and a stint's times are in ticks, here milliseconds.
        session.TicksPerMs = 1;
        session.StartTime = 10 * 3600 * 1000;
        session.ElapsedSeconds = 2000;
        session.TrackStatus = QStringLiteral("G");
    }
    TCompetitorInfo &addCar(const QString &number, const QString &carClass = QStringLiteral("GT"))
    {
        TCompetitorInfo car;
        car.Number = number;
        car.Class = carClass;
        competitors.append(car);
        // The reference points into the list, so use it before adding another car: appending may
        // move the elements.
        return competitors.last();
    }
    void build(const QStringList &cars)
    {
        // The fields must exist before rows are written, as cell() finds them by name.
        MakeStintTable(table);
        BuildStintRows(table, competitors, session, cars);
    }
    QVariant cell(int row, const char *field) const
    {
        return table.value(row, table.fieldIndex(QString::fromLatin1(field)));
    }

    ArrayOfCompetitors competitors;
    TSessionInfo session;
    ResultTable table;
};

TEST_F(StintReportRowsTest, ChoosesTheCars)
{
    for (const char *number : {"E12", "SC1", "1SC", "7"})
        addCar(QString::fromLatin1(number));
    addCar(QStringLiteral("9"), QString());
    const auto cars = [this](bool follow, bool all, const QString &followed, const QString &team) {
        return StintReportCars(competitors, followed, team, {follow, all}).join(u',');
    };
    // Listing all cars drops E12, SC1 and car 9, which has no class; 1SC stays, so SC counts only
    // at the front.
    EXPECT_EQ(cars(false, true, {}, {}), u"1SC,7");
    EXPECT_EQ(cars(false, false, QStringLiteral("7"), {}), QString()) << "neither option, no team car";
    EXPECT_EQ(cars(false, false, QStringLiteral("7"), QStringLiteral("9")), u"9");
    // A car followed by number is listed even if the full list drops it, as E12 shows; the empty
    // entry between the commas is skipped too.
    EXPECT_EQ(cars(true, false, QStringLiteral("7,42,,E12"), QStringLiteral("9")), u"7,E12")
        << "unknown numbers skipped";
    competitors = {};
    EXPECT_TRUE(cars(true, true, QStringLiteral("7"), {}).isEmpty());
}

TEST_F(StintReportRowsTest, ARunningLastStintRunsToNowAndAnEarlierOpenOneStaysEmpty)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    car.Rank = 4;
    car.CrossingLap = 30;
    car.Stints = {TestStint("A", 1, 0, 0, 0), TestStint("B", 12, 20, 700, 1200),
                  TestStint("C", 21, 0, 1260, 0)};
    build({QStringLiteral("7")});
    ASSERT_EQ(table.rowCount(), 3);
    // Rows are found by car number and start lap, so the test does not depend on their order.
    const int last = table.locate({0, table.fieldIndex(u"Lap_IN")}, {QStringLiteral("7"), 21});
    EXPECT_EQ(cell(last, "Elapsed_OUT").toDouble(), 0);
    // The end is taken from the session clock, 2000 − 1260 = 740 s, although Elapsed_OUT stays 0.
    EXPECT_EQ(cell(last, "Duration").toDouble(), 2000 - 1260);
    EXPECT_EQ(cell(last, "OutRank").toInt(), 4);
    EXPECT_EQ(cell(last, "Laps").toInt(), 30 - 21);
    EXPECT_TRUE(cell(last, "TOD_OUT").isNull());
    const int first = table.locate({0, table.fieldIndex(u"Lap_IN")}, {QStringLiteral("7"), 1});
    EXPECT_TRUE(cell(first, "OutRank").isNull());
    EXPECT_TRUE(cell(first, "Laps").isNull());
    const int middle = table.locate({0, table.fieldIndex(u"Lap_IN")}, {QStringLiteral("7"), 12});
    // A finished stint counts both its first and last lap, 20 − 12 + 1 = 9; the running one above
    // is 30 − 21 without the extra lap.
    EXPECT_EQ(cell(middle, "Laps").toInt(), 9);
    EXPECT_EQ(cell(middle, "Duration").toDouble(), 500);
    EXPECT_EQ(cell(middle, "TimeInWindow").toDouble(), -1);
}

TEST_F(StintReportRowsTest, TimesOfDayComeFromTheSessionStartAndStayInTheModel)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    car.Stints = {TestStint("A", 1, 10, 60, 660)};
    build({QStringLiteral("7")});
    // car refers to the entry that build() filled in. The value is a fraction of a day: 36 060 s
    // of 86 400 is 10:01.
    EXPECT_DOUBLE_EQ(car.Stints[0].StartTOD, (36000.0 + 60) / 86400);
    EXPECT_DOUBLE_EQ(car.Stints[0].EndTOD, (36000.0 + 660) / 86400);
    EXPECT_EQ(cell(0, "TOD_IN").toDateTime().time(), QTime(10, 1));
    EXPECT_EQ(cell(0, "TOD_OUT").toDateTime().time(), QTime(10, 11));
}

TEST_F(StintReportRowsTest, AfterTheChequerTheRunningStintEndsAtTheCarsLastTimeOfDay)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    // Milliseconds since midnight, so 12:00. The session clock would give 10:33:20 (2 000 s after
    // 10:00), which tells the two sources apart.
    car.TOD = qint64(12) * 3600 * 1000;
    car.Stints = {TestStint("A", 1, 0, 60, 0)};
    session.TrackStatus = QStringLiteral("K");
    build({QStringLiteral("7")});
    EXPECT_EQ(cell(0, "TOD_OUT").toDateTime().time(), QTime(12, 0));
}

TEST_F(StintReportRowsTest, TwoStintsOfOneStartLapShareARow)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"));
    // Car and start lap identify a row, so the second stint overwrites the first instead of adding
    // a row.
    car.Stints = {TestStint("A", 5, 9, 60, 300), TestStint("B", 5, 12, 60, 400)};
    build({QStringLiteral("7")});
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(cell(0, "Driver").toString(), u"B");
}

TEST_F(StintReportRowsTest, AOneLetterDriverIsColouredLikeTheFlagAndTimesOfDayShowMilliseconds)
{
    MakeStintTable(table);
    const ResultTable::Field &driver = table.fields()[table.fieldIndex(u"Driver")];
    EXPECT_EQ(StintCellStyle(driver, QStringLiteral("Y"), 1, nullptr, {}).brush, clYellow);
    const ResultTable::Field &tod = table.fields()[table.fieldIndex(u"TOD_IN")];
    // Half a day is noon and 0.25 / 86400 of a day is a quarter of a second, hence .250.
    EXPECT_EQ(StintCellStyle(tod, StintTimeOfDay(0.5 + 0.25 / 86400), 1, nullptr, {}).text, u"12:00:00.250");
    // A null time must give empty text, not midnight.
    EXPECT_EQ(StintCellStyle(tod, QVariant(), 1, nullptr, {}).text, QString());
}

} // namespace
