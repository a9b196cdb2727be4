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
    const Case cases[] = {{3, 15, "|||"}, {5, 15, "||"}, {0, 19, "||||||"}, {-2, 24, "|"}, {3, 25, ""}, {3, 30, ""}};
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
    const WriterEffects allowed{nullptr, &LapFactor};
    effects = &allowed;
    EXPECT_EQ(write("Outing Laps"), "||||||");
    EXPECT_EQ(LapFactor, 1);
    LapFactor = 2;
    EXPECT_EQ(write("Outing Laps"), "|||");
}
