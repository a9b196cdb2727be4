/*
 * Checks the cells about pit stops: distance and laps since the last one, and time spent in the
 * pit lane. The first two tests work from lap counts, the others from PitStopList, whose last
 * entry feeds ThisPit and the one before it LastPit. A completed passage has a SectionTime; while
 * that is 0, the time is counted from the pit entry.
 */
#include "ColumnWriterFixture.h"

using PitLaneColumnsTest = ColumnWriterFixture;

TEST_F(PitLaneColumnsTest, DistanceAndBarsSinceTheStop)
{
    car.Laps = 25;
    car.LastPitLap = 15;
    session.TrackLength = 2.5;
    ResultsDigits = 4;
    EXPECT_EQ(write("MSP"), "25.000");
    session.Metric = true;
    EXPECT_EQ(write("MSP"), "40.234");

    struct Case
    {
        int lapFactor;
        int lastPitLap;
        const char *expected;
    };
    // One bar for each full LapFactor laps since the stop: 10 laps by 3 give three. A factor below
    // 1 counts as 1, and a stop on or after the current lap gives no bars.
    const Case cases[] = {{3, 15, "|||"}, {5, 15, "||"}, {0, 19, "||||||"},
                          {-2, 24, "|"},  {3, 25, ""},   {3, 30, ""}};
    for (const Case &c : cases) {
        LapFactor = c.lapFactor;
        car.LastPitLap = c.lastPitLap;
        EXPECT_EQ(write("Outing Laps"), c.expected) << c.lapFactor << "/" << c.lastPitLap;
    }
}

TEST_F(PitLaneColumnsTest, OutingLapsMendsALapFactorBelowOneWhenAllowed)
{
    car.Laps = 23;
    car.LastPitLap = 17;
    LapFactor = 0;
    EXPECT_EQ(write("Outing Laps"), "||||||");
    EXPECT_EQ(LapFactor, 0);
    // Writing the cell leaves LapFactor alone unless effects carries its address; only then is the
    // 0 replaced by 1.
    const WriterEffects allowed{nullptr, &LapFactor};
    effects = &allowed;
    EXPECT_EQ(write("Outing Laps"), "||||||");
    EXPECT_EQ(LapFactor, 1);
    LapFactor = 2;
    EXPECT_EQ(write("Outing Laps"), "|||");
}

class PitLaneTimesTest : public ColumnWriterFixture
{
protected:
    void SetUp() override
    {
        ColumnWriterFixture::SetUp();
        session.TicksPerMs = 1;
        session.Decimals = 3;
        ResultsDigits = 4;
        MinimumRequiredPitTime = 30000;
    }

    TSectionTimes &addPassage(qint64 pitLaneTime)
    {
        car.PitStopList.append(TSectionTimes{});
        car.PitStopList.last().StartTime = 1000;
        car.PitStopList.last().SectionTime = pitLaneTime;
        return car.PitStopList.last();
    }
};

TEST_F(PitLaneTimesTest, CompletedStops)
{
    for (const char *code : {"ThisPit", "LastPit"})
        EXPECT_EQ(write(code), "-.---") << code;
    EXPECT_EQ(write("PitStopTime"), "");

    addPassage(31200);
    EXPECT_EQ(write("ThisPit"), "31.200");
    EXPECT_EQ(write("LastPit"), "-.---");
    addPassage(24500).StopTime = 8456;
    for (bool minutes : {false, true}) {
        ShowMinutes = minutes;
        EXPECT_EQ(write("ThisPit"), "-24.500-"); // shorter than the required minimum
        EXPECT_EQ(write("LastPit"), "31.200");
        EXPECT_EQ(write("PitStopTime"), "8.46");
    }
    MinimumRequiredPitTime = 0;
    EXPECT_EQ(write("ThisPit"), "24.500");
}

TEST_F(PitLaneTimesTest, TimeInThePitLaneSoFar)
{
    car.Status = QStringLiteral("In Pit");
    TSectionTimes &stop = addPassage(0);
    stop.StartStamp = 46000.5;
    struct Case
    {
        double seconds;
        bool minutes;
        const char *expected;
    };
    // 12 s are below the required 30 s, hence the leading dash; 95 s are past it.
    const Case cases[] = {{12, false, "-12"}, {12, true, "-12"}, {95, true, "1:35"}, {95, false, "95"}};
    for (const Case &c : cases) {
        ShowMinutes = c.minutes;
        // Both stamps count in days, so seconds are divided by 86400.
        session.TimeOfDay = stop.StartStamp + c.seconds / 86400;
        EXPECT_EQ(write("ThisPit"), c.expected) << c.seconds << c.minutes;
    }

    // Without the feed's time of day, the live session clock since the pit entry.
    session.TimeOfDay = 0;
    ShowMinutes = false;
    // 500 s less the entry at 488000 ticks, or 488 s, give 12 s again. This clock is read from
    // LiveSessionInfo, not from session.
    LiveSessionInfo.ElapsedSeconds = 500;
    car.PitStopList.last().StartTime = 488000;
    EXPECT_EQ(write("ThisPit"), "-12");
}
