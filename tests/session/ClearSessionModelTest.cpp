/*
 * Fills the live session record, calls ClearSessionModel and checks which values survive. Counts,
 * averages, leader data, the projected finish, best laps and the value list go back to zero or
 * empty, while event name, run type, clock resolution, temperature and units stay. The record is a
 * global that outlives a test, so the fixture resets it before and after.
 */
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"

#include <gtest/gtest.h>

namespace {

class ClearSessionModelTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetModelGlobals(); }
    void TearDown() override { ResetModelGlobals(); }
};

// Issue 183: after New Session the scoreboard still showed the last race's 23 green and 7 yellow laps next
// to times of 0. What the feed counted of the session goes with it; its names, clock and settings stay.
TEST_F(ClearSessionModelTest, TheSessionRecordKeepsNothingTheLastSessionCounted_Issue183)
{
    TSessionInfo &s = LiveSessionInfo;
    s.EventName = QStringLiteral("Grand Prix");
    s.RunType = QStringLiteral("R");
    s.TicksPerMs = 10;
    s.Decimals = 3;
    s.AmbTemp = 71.5;
    s.Metric = true;
    // The fields set from here on need a value that is neither zero nor empty, or their checks
    // after the clear would pass without any clearing.
    s.GreenSeconds = 2400;
    s.GreenLaps = 23;
    s.YellowLaps = 7;
    s.RedLaps = 1;
    s.PitLaps = 4;
    s.AverageSpeed = 181.2;
    s.PitStatus = u'O';
    s.LeaderNumber = QStringLiteral("12");
    s.LeaderLapsToGo = 40;
    s.LastCarOnLeadLap = 6;
    s.ProjectedFinishSeconds = 5400;
    s.BestNonTowTime = 61234;
    s.SessionLap.LapTime = 61234;
    s.TelemetryReferenceLap.LapTime = 61300;
    // One default entry is enough, because only the emptying of the list is checked and not its
    // content.
    s.Values.append(TValuePair{});

    ClearSessionModel();
    EXPECT_EQ(s.GreenSeconds, 0.0);
    EXPECT_EQ(s.GreenLaps, 0);
    EXPECT_EQ(s.YellowLaps, 0);
    EXPECT_EQ(s.RedLaps, 0);
    EXPECT_EQ(s.PitLaps, 0);
    EXPECT_EQ(s.AverageSpeed, 0.0);
    EXPECT_TRUE(s.PitStatus.isNull());
    EXPECT_TRUE(s.LeaderNumber.isEmpty());
    EXPECT_EQ(s.LeaderLapsToGo, 0);
    EXPECT_EQ(s.LastCarOnLeadLap, 0);
    EXPECT_EQ(s.ProjectedFinishSeconds, 0.0);
    EXPECT_EQ(s.BestNonTowTime, 0);
    EXPECT_EQ(s.SessionLap.LapTime, 0);
    EXPECT_EQ(s.TelemetryReferenceLap.LapTime, 0);
    EXPECT_TRUE(s.Values.isEmpty());

    EXPECT_EQ(s.EventName, QStringLiteral("Grand Prix"));
    EXPECT_EQ(s.RunType, QStringLiteral("R"));
    EXPECT_EQ(s.TicksPerMs, 10);
    EXPECT_EQ(s.Decimals, 3);
    EXPECT_EQ(s.AmbTemp, 71.5);
    EXPECT_TRUE(s.Metric);
    EXPECT_EQ(DisplaySessionInfo.YellowLaps, 0) << "the display view reads the cleared record";
}

} // namespace
