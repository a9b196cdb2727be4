#include "ColumnWriterFixture.h"

using PitStintColumnsTest = ColumnWriterFixture;

TEST_F(PitStintColumnsTest, StopsAndStints)
{
    car.Laps = 20;
    EXPECT_EQ(write("LSP"), "20");
    EXPECT_EQ(write("LPit"), "0");
    EXPECT_EQ(write("Pits"), "0");
    EXPECT_EQ(write("LSP_MAX"), "");
    EXPECT_EQ(write("LSP_LAST"), "");

    car.PitStops = 2;
    car.LastPitLap = 14;
    car.TireChangeLap = 9;
    car.Stints = {TStint{}, TStint{}, TStint{}};
    car.Stints[0].StartLap = 1;
    car.Stints[0].EndLap = 9;
    car.Stints[1].StartLap = 10;
    car.Stints[1].EndLap = 14;
    car.Stints[2].StartLap = 15;
    EXPECT_EQ(write("Pits"), "2");
    EXPECT_EQ(write("LPit"), "14");
    EXPECT_EQ(write("LSP"), "6");
    EXPECT_EQ(write("TCL"), "9");
    EXPECT_EQ(write("LSP_MAX"), "9");
    EXPECT_EQ(write("LSP_LAST"), "5"); // the running stint is not finished
    car.Stints[2].EndLap = 20;
    EXPECT_EQ(write("LSP_LAST"), "6");
    car.LastPitLap = 30; // a pit lap ahead of the lap count counts no laps
    EXPECT_EQ(write("LSP"), "0");

    LiveSessionInfo.ElapsedSeconds = 4000;
    car.StintStartTime = 400000;
    EXPECT_EQ(write("TSP"), "1:00:00");
}

TEST_F(PitStintColumnsTest, PushToPass)
{
    car.PushToPass = 150;
    EXPECT_EQ(write("P2P"), "150");
    car.OT_Status = true;
    EXPECT_EQ(write("P2P"), "*150");
    car.OT_Event = 12;
    EXPECT_EQ(write("P2P"), "*12/150");
}
