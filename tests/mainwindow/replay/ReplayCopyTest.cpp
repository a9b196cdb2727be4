/*
 * Checks the replay copy, which shows the race as it stood at a chosen moment, and the helper
 * functions that work out such a moment. The fixture fills the live model globals by hand;
 * BuildReplayCopy derives ReplayState from them and points the display lists at it, and
 * LeaveReplayCopy points them back at the live lists. Because these globals outlive a test, the
 * fixture resets them before and after each one. The last two tests pass in all their values and
 * need no model.
 */
#include "mainwindow/replay/ReplayCopy.h"

#include "session/DisplayView.h"
#include "session/ModelGlobals.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// An elapsed time of 0 stands for a line the car has not crossed on that lap; a status of "P"
// marks a crossing in the pits.
TCrossingInfo crossing(const char *line, qint64 elapsed, const char *status = "T")
{
    TCrossingInfo c;
    c.TimeLine = QString::fromLatin1(line);
    c.ElapsedTime = elapsed;
    c.CrossingStatus = QString::fromLatin1(status);
    c.TrackStatus = QStringLiteral("G");
    return c;
}

// An elapsed time of 0 after the starting entry means the lap is still under way. The crossings
// may be left empty, which the missing-crossing notice depends on.
TLapTimes lap(qint64 elapsed, qint64 lapTime, int rank, const char *status,
              DynArray<TCrossingInfo> crossings = {})
{
    TLapTimes l;
    l.ElapsedTime = elapsed;
    l.LapTime = lapTime;
    l.Rank = rank;
    l.LapStatus = QString::fromLatin1(status);
    l.TrackStatus = QStringLiteral("G");
    l.Driver = QStringLiteral("Ann Driver");
    l.Crossings = std::move(crossings);
    return l;
}

// One car of three completed laps (the second a pit lap) and a fourth under way; the track's lines are SS1,
// PIN and SF in that order, one tick per millisecond.
class ReplayCopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        for (const char *name : {"SS1", "PIN", "SF"}) {
            TTimeLine line;
            line.Name = QString::fromLatin1(name);
            // PIN is placed on the track at SS1, so a car last seen at PIN gets the index of SS1,
            // which is 0.
            line.TrackLine = name == QByteArray("PIN") ? QStringLiteral("SS1") : line.Name;
            Track.TimeLines.append(line);
        }
        // With one tick per millisecond, the moments passed to BuildReplayCopy read directly as
        // milliseconds.
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.RunType = QStringLiteral("R");
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
        LiveSessionInfo.ElapsedSeconds = 4;
        TCompetitorInfo car;
        car.Number = QStringLiteral("7");
        car.CarNumber = car.Number;
        car.StartPosition = 3;
        car.Laps = 3;
        car.Status = QStringLiteral("Active");
        car.FastTime = 900;
        car.FastLap = 3;
        car.LapsLed = 2;
        // The index in this list is the lap number: entry 0 holds the starting rank, 3, and entry
        // 4 the unfinished lap. Lap 2 has no crossings on purpose.
        car.LapList = {
            lap(0, 0, 3, "T"),
            lap(1000, 1000, 1, "T", {crossing("SS1", 300), crossing("PIN", 0), crossing("SF", 1000)}),
            lap(2100, 1100, 2, "P"),
            lap(3000, 900, 1, "T", {crossing("SS1", 2400), crossing("PIN", 2600, "P"), crossing("SF", 3000)}),
            lap(0, 0, 0, "T", {crossing("SS1", 3300), crossing("PIN", 0), crossing("SF", 0)})};
        LiveCompetitors.append(car);
        // Running order slots count from 1, so one car needs a length of 2.
        ResultsOrder.setLength(2);
    }
    void TearDown() override
    {
        // Leaves the copy before the reset so that the display lists refer to the live model again
        // when the next test starts.
        LeaveReplayCopy();
        ResetModelGlobals();
    }
    const TCompetitorInfo &copy() const { return ReplayState.Competitors[0]; }
};

TEST_F(ReplayCopyTest, BetweenTwoLapsTheCarCountsTheLapsEndedAndTakesItsLastCrossing)
{
    EXPECT_TRUE(BuildReplayCopy(2500).isEmpty());
    EXPECT_TRUE(ReplayState.Active);
    EXPECT_TRUE(DisplayCompetitors.refersTo(ReplayState.Competitors));
    // At 2500 the laps ended at 1000 and 2100 count and the one ending at 3000 does not, so the
    // car has 2 laps and is on its third. The best lap is therefore lap 1 with 1000, although the
    // live record already holds 900 from lap 3.
    EXPECT_EQ(copy().Laps, 2);
    EXPECT_EQ(copy().CrossingLap, 3);
    // The rank at the end of lap 1, the lap before the last completed one.
    EXPECT_EQ(copy().PrevRank, 1);
    EXPECT_EQ(copy().FastLap, 1);
    EXPECT_EQ(copy().FastTime, 1000);
    // Of the two completed laps only lap 1 ended in rank 1.
    EXPECT_EQ(copy().LapsLed, 1);
    EXPECT_EQ(copy().LastPitLap, 2);
    EXPECT_EQ(copy().ElapsedTime, 2100);
    EXPECT_EQ(copy().LapTime, 1100);
    EXPECT_EQ(copy().Status, QStringLiteral("Active"));
    EXPECT_EQ(copy().Telemetry.LastLine, QStringLiteral("SS1"));
    EXPECT_EQ(copy().LastLineTime, 2400);
    // Measured from the end of the previous lap: 2400 - 2100 = 300.
    EXPECT_EQ(copy().TimeToLine, 300);
    EXPECT_EQ(ReplayState.SessionInfo.LeaderLap, 3);
    EXPECT_EQ(ReplayState.SessionInfo.ElapsedSeconds, 2.5);

    // The live car and its laps are as they were.
    const TCompetitorInfo &live = LiveCompetitors[0];
    EXPECT_EQ(live.Laps, 3);
    EXPECT_EQ(live.FastTime, 900);
    EXPECT_EQ(live.LapsLed, 2);
    // Looks down into the nested crossings, because a copy that shared them with the live car
    // could change them unnoticed.
    EXPECT_EQ(live.LapList[3].Crossings[1].CrossingStatus, QStringLiteral("P"));
    EXPECT_TRUE(live.Status == u"Active");

    LeaveReplayCopy();
    EXPECT_FALSE(ReplayState.Active);
    EXPECT_TRUE(DisplayCompetitors.refersTo(LiveCompetitors));
}

TEST_F(ReplayCopyTest, APitCrossingShowsInPitExceptAfterARaceChequeredFlag)
{
    // The last crossing before 2700 is PIN at 2600, with status "P".
    BuildReplayCopy(2700);
    EXPECT_EQ(copy().Status, QStringLiteral("In Pit"));
    EXPECT_EQ(copy().Telemetry.LastLine, QStringLiteral("PIN"));
    EXPECT_EQ(copy().Telemetry.TrackTimeLineIndex, 0);

    // Only the live session's flag changes; moment and crossings stay the same. With run type "R"
    // set in SetUp, this alone turns the status back to "Active".
    LiveSessionInfo.TrackStatus = QStringLiteral("K");
    BuildReplayCopy(2700);
    EXPECT_EQ(copy().Status, QStringLiteral("Active"));
}

TEST_F(ReplayCopyTest, ACarWithEveryLapAfterTheMomentHasNoneYet)
{
    const QString notice = BuildReplayCopy(500);
    EXPECT_EQ(copy().Laps, 0);
    EXPECT_EQ(copy().CrossingLap, 1);
    // With no lap completed, the rank comes from entry 0 of the lap list.
    EXPECT_EQ(copy().PrevRank, 3);
    // The largest 32-bit value means "no best lap yet", so the first completed lap is bound to be
    // faster.
    EXPECT_EQ(copy().FastTime, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(copy().FastLap, 0);
    EXPECT_EQ(copy().LapsLed, 0);
    EXPECT_EQ(ReplayState.SessionInfo.LeaderLap, 1);
    // Lap 1's first crossing came at 300: found. Lap 2 has none, which the car reports at 1500.
    EXPECT_TRUE(notice.isEmpty());
    EXPECT_TRUE(BuildReplayCopy(1500).startsWith(QStringLiteral("No Line Crossing Found for Car #7 @ ")));
}

TEST_F(ReplayCopyTest, FlagStatisticsFollowThePeriodInEffect)
{
    // Before the first flag period begins there is nothing to take statistics from, and the live
    // value of 42 stays in the copy.
    LiveSessionInfo.GreenSeconds = 42;
    TFlagInfo first;
    first.ElapsedTime = 1000;
    first.GreenTime = 5000;
    first.LeadChanges = 1;
    TFlagInfo second = first;
    second.ElapsedTime = 2000;
    second.GreenTime = 6000;
    second.YellowTime = 500;
    FlagPeriods = {first, second};

    BuildReplayCopy(500);
    EXPECT_EQ(ReplayState.SessionInfo.GreenSeconds, 42);
    BuildReplayCopy(1500);
    // Period times are in ticks and session times in seconds: 5000 ticks at one per millisecond
    // give 5.
    EXPECT_EQ(ReplayState.SessionInfo.GreenSeconds, 5);
    EXPECT_EQ(ReplayState.SessionInfo.FlagStartSeconds, 1);
    BuildReplayCopy(2500);
    EXPECT_EQ(ReplayState.SessionInfo.GreenSeconds, 6);
    EXPECT_EQ(ReplayState.SessionInfo.YellowSeconds, 0.5);
}

TEST(ReplayCopySearch, PeriodsAndCrossingsBeforeAMoment)
{
    ArrayOfFlagInfo periods;
    EXPECT_EQ(FindFlagPeriodAt(periods, 10), -1);
    for (int start : {100, 200, 300}) {
        TFlagInfo period;
        period.ElapsedTime = start;
        periods.append(period);
    }
    // The result is the index of the last period that has begun. A period's own start belongs to
    // it, so 300 gives 2 while 299 still gives 1; -1 means that none has begun.
    const std::pair<qint64, int> moments[] = {{50, -1}, {100, 0}, {150, 0}, {299, 1}, {300, 2}, {9999, 2}};
    for (const auto &[ticks, index] : moments)
        EXPECT_EQ(FindFlagPeriodAt(periods, ticks), index) << ticks;

    const DynArray<TCrossingInfo> slots = {crossing("A", 100), crossing("B", 0), crossing("C", 300)};
    // The second argument is the last slot to look at, and the search goes back from there. Slot 1
    // has time 0 and is passed over, so at 250 the answer is slot 0, not the uncrossed line.
    EXPECT_EQ(FindCrossingBefore(slots, 2, 50), -1);
    EXPECT_EQ(FindCrossingBefore(slots, 2, 250), 0);
    EXPECT_EQ(FindCrossingBefore(slots, 2, 301), 2);
    EXPECT_EQ(FindCrossingBefore(slots, 1, 301), 0);
}

TEST(ReplayCopyMoment, SteppingGoToAndThePositionBar)
{
    // One step back of 100 ms from 0.05 s lands at -0.05 s. The negative result is kept rather
    // than raised to 0, which lets a caller notice that the start was passed.
    EXPECT_LT(SteppedReplayTicks(0.05, 100, -1, 1), 0);
    // 10 s plus 5 steps of 100 ms is 10.5 s, or 105000 ticks at 10 per millisecond.
    EXPECT_EQ(SteppedReplayTicks(10, 100, 5, 10), 105000);
    EXPECT_EQ(SteppedReplayTicks(10, 100, -5, 1), 9500);
    EXPECT_EQ(GoToReplayTicks(QStringLiteral("abc"), 1), 0);
    EXPECT_EQ(GoToReplayTicks(QStringLiteral("1:00"), 10), 600000);
    // 600 hours are 2,160,000,000 ticks, and the 100 hours below at 10 ticks per millisecond are
    // 3,600,000,000. Both exceed the largest signed 32-bit value, 2,147,483,647.
    EXPECT_EQ(GoToReplayTicks(QStringLiteral("600:00:00"), 1), std::nullopt);
    EXPECT_EQ(GoToReplayTicks(QStringLiteral("100:00:00"), 10), std::nullopt);
    EXPECT_EQ(PositionReplayTicks(300, 300, 3600, 1), 3600000);
    // Halfway along the bar is 1800 s of 3600 s, times 10000 ticks per second.
    EXPECT_EQ(PositionReplayTicks(150, 300, 3600, 10), 18000000);
    // A bar with a maximum of 0 has no proportion to work out, so the result is the start.
    EXPECT_EQ(PositionReplayTicks(5, 0, 3600, 1), 0);
}

} // namespace
