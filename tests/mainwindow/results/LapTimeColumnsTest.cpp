/*
 * Checks the cells for lap times, times of day, the stint clock and running gaps. Each test sets
 * fields of one car and its session, then compares the text that write returns for a column code.
 * Times are in ticks, so TicksPerMs decides how the same number reads, and a display switch stays
 * on for the later checks of its test.
 */
#include "ColumnWriterFixture.h"

using LapTimeColumnsTest = ColumnWriterFixture;

TEST_F(LapTimeColumnsTest, LapTimesAndTheCeiling)
{
    // No lap yet: zero times, no difference.
    EXPECT_EQ(write("FastTime"), "0.000");
    EXPECT_EQ(write("LapTime"), "0.000");
    EXPECT_EQ(write("LastTime"), "0.000");
    EXPECT_EQ(write("± FLT"), "");
    EXPECT_EQ(write("Laps"), "0");

    car.Laps = 12;
    car.FastLap = 9;
    car.FastTime = 83000;
    car.LapTime = 84500;
    EXPECT_EQ(write("FL"), "9");
    EXPECT_EQ(write("Laps"), "12");
    EXPECT_EQ(write("FastTime"), "83.000");
    EXPECT_EQ(write("± FLT"), "1.500");
    car.PrevBestTime = 85000;
    EXPECT_EQ(write("PTime"), "85.000");
    EXPECT_EQ(write("± PT"), "-0.500");

    // One second short of an hour counts as no time, and the difference built on it goes blank
    // too.
    car.FastTime = 3599000;
    EXPECT_EQ(write("FastTime"), "");
    EXPECT_EQ(write("± FLT"), "");
    // A tenth of a millisecond per tick: the ceiling is ten times as many ticks.
    LiveSessionInfo.TicksPerMs = session.TicksPerMs = 10;
    EXPECT_EQ(write("FastTime"), "359.900");
    car.FastTime = 35990000;
    EXPECT_EQ(write("FastTime"), "");

    LiveSessionInfo.TicksPerMs = session.TicksPerMs = 10;
    session.Decimals = 4;
    ResultsDigits = 3;
    // At ten ticks per millisecond this is 83.4567 s, rounded to three digits.
    car.LapTime = 834567;
    EXPECT_EQ(write("LapTime"), "83.457");
    ShowMinutes = true;
    EXPECT_EQ(write("LapTime"), "1:23.457");
}

TEST_F(LapTimeColumnsTest, OptimalAndRollingLap)
{
    EXPECT_EQ(write("BRollLap"), "");
    car.BestRollingLap.LapTime = 60000;
    car.BestSections.LapTime = 59500;
    EXPECT_EQ(write("BRollLap"), "60.000");
    EXPECT_EQ(write("Optimal"), "59.500");
    results.options().showAsSpeed = true;
    session.TrackLength = 2.5;
    EXPECT_EQ(write("BRollLap"), "150.000");
    session.Metric = true;
    EXPECT_EQ(write("BRollLap"), "241.402");
    // The ceiling holds in speed mode too: the cell goes blank instead of showing the 4 km/h that
    // 3599 s would give.
    car.BestRollingLap.LapTime = 3599000;
    car.BestSections.LapTime = 3599000;
    EXPECT_EQ(write("BRollLap"), "");
    EXPECT_EQ(write("Optimal"), "");
}

TEST_F(LapTimeColumnsTest, TimesOfDayAndElapsed)
{
    car.ElapsedTime = -1;
    EXPECT_EQ(write("TOD"), "");
    EXPECT_EQ(write("ElapsedTime"), "");
    // One day, one hour, one minute and one second: the day is dropped.
    car.TOD = (86400 + 3661) * 1000LL + 250;
    EXPECT_EQ(write("TOD"), "1:01:01.250");
    // Without a time of day on the car, the cell adds start 10:00:00, elapsed 1:00:00 and offset
    // 0:01:00. The offset stays out of the elapsed time itself.
    car.TOD = 0;
    car.ElapsedTime = 3600000;
    session.StartTime = 10 * 3600000;
    session.ElapsedOffset = 60000;
    EXPECT_EQ(write("TOD"), "11:01:00.000");
    EXPECT_EQ(write("ElapsedTime"), "1:00:00.000");
}

TEST_F(LapTimeColumnsTest, StintMarksWhileCirculating)
{
    EXPECT_EQ(write("STINT"), "");
    car.LapTime = 60000;
    car.StintStartTime = 0;
    struct Case
    {
        double now;         // session clock, s
        qint64 lastCrossed; // the car's latest crossing, s
        const char *expected;
    };
    // The stint starts at 0, so the session clock is its length. 2:51:40 gets a slash, 3:01:40 a
    // star and exactly three hours neither; 300 s since the last crossing, against a 60 s lap,
    // takes the star away.
    const Case cases[] = {
        {3725.4, 3700, "1:02:05"},
        {10300, 10290, "/2:51:40"},
        {10900, 10890, "*3:01:40"},
        {10900, 10600, "3:01:40"}, // five lap times back: no longer circulating
        {10800, 10790, "3:00:00"},
    };
    for (const Case &c : cases) {
        session.ElapsedSeconds = c.now;
        car.ElapsedTime = c.lastCrossed * 1000;
        EXPECT_EQ(write("STINT"), c.expected) << c.now;
    }
}

TEST_F(LapTimeColumnsTest, RunningDeltasKeepTheirSign)
{
    car.TimeToLine = 41250;
    car.ProjectedDelta = -350;
    car.DeltaToReferenceCar = 1200;
    car.DeltaToFastLap = -50;
    EXPECT_EQ(write("TimeToLine"), "41.250");
    EXPECT_EQ(write("FLDelta"), "-0.350");
    EXPECT_EQ(write("P1Delta"), "1.200");
    EXPECT_EQ(write("Delta"), "-0.050");
}
