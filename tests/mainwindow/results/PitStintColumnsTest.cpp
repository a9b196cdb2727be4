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

class GreenLapColumnsTest : public ColumnWriterFixture
{
protected:
    void SetUp() override
    {
        ColumnWriterFixture::SetUp();
        // Laps 0 to 6 under G G Y Y G G G; no leader laps known.
        car.Laps = 6;
        car.CrossingLap = 6;
        car.LapList.setLength(7);
        const char *flags[] = {"G", "G", "Y", "Y", "G", "G", "G"};
        for (int lap = 0; lap < 7; ++lap)
            car.LapList[lap].TrackStatus = QString::fromLatin1(flags[lap]);
    }
};

TEST_F(GreenLapColumnsTest, GreenLapsSinceTheStopAndTheTyreChange)
{
    EXPECT_EQ(write("GLSP"), "3"); // laps 1, 5 and 6: green with the lap before
    EXPECT_EQ(write("LST"), "4");  // laps 1, 2, 5 and 6: begun under green

    // No tyre change reported since the stop at lap 12 (of a longer list): the count is shown as a guess.
    car.LastPitLap = 12;
    EXPECT_EQ(write("LST"), "(4)");
    car.TireChangeLap = 3;
    EXPECT_EQ(write("LST"), "2");
    car.LastPitLap = 4;
    EXPECT_EQ(write("GLSP"), "2");

    // With the leader's laps known, the leader's flags decide: after the red of lap 2 racing resumes at
    // lap 4.
    car.LastPitLap = 0;
    car.TireChangeLap = 0;
    LapOrderTable.setLength(7);
    const char *leaderFlags[] = {"G", "G", "R", "G", "G", "G", "K"};
    for (int lap = 0; lap < 7; ++lap) {
        LapOrderTable[lap].setLength(2);
        LapOrderTable[lap][1].TrackStatus = QString::fromLatin1(leaderFlags[lap]);
        car.LapList[lap].LeaderLap = lap;
    }
    EXPECT_EQ(write("GLSP"), "4"); // laps 1, 4, 5 and 6
    EXPECT_EQ(write("LST"), "4");
}

TEST_F(GreenLapColumnsTest, MostGreenLapsInAStint)
{
    EXPECT_EQ(write("LSP_MAXG"), "");
    car.Stints = {TStint{}};
    car.Stints[0].StartLap = 1;
    car.Stints[0].EndLap = 3;
    car.LastPitLap = 3;
    EXPECT_EQ(write("LSP_MAXG"), "2"); // laps 5 and 6 of the running stint beat lap 1 of the first
    car.Stints[0].EndLap = 900;        // beyond the list: only listed laps count
    EXPECT_EQ(write("LSP_MAXG"), "3");
}

TEST_F(GreenLapColumnsTest, DrivingMomentsOfTheLapAndInAll)
{
    car.Telemetry.TelemetryValue10 = 17;
    EXPECT_EQ(write("MNT"), "17");
    car.LapList[6].LapValue = 3;
    EXPECT_EQ(write("MNT"), "*3/17");
    car.CrossingLap = 99;
    EXPECT_EQ(write("MNT"), "17");
}
