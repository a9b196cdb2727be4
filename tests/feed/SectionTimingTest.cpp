/*
 * Calls the section timing functions directly, without feed lines, on laps built by hand in the
 * shared model. A test adds cars, fills section entries with `entry`, then passes the car, lap and
 * section indexes to the pace, average or pit lane function. Results are read back from the car
 * and from the shared ReferenceLap and IdealLap. The order of calls matters, since several tests
 * repeat a call with changed times to see which values are replaced and which are kept.
 */
#include "feed/SectionTiming.h"

#include "DecoderFixture.h"
#include "session/TrackSettings.h"

#include <gtest/gtest.h>

namespace {

constexpr int S = 0; // the section under test

// Cars with laps of one section, on a model reset for each test.
class SectionTimingTest : public ::testing::Test, protected DecoderFixture
{
protected:
    void SetUp() override
    {
        // One tick per millisecond, so a time of 30000 in these tests is 30 seconds.
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.TrackLength = 2.5;
        Track.ControlLine = QStringLiteral("SF");
        Track.PitControlLine = QStringLiteral("SF");
    }

    static int addCar(const char *number)
    {
        TCompetitorInfo car;
        car.Number = QString::fromLatin1(number);
        car.Status = QStringLiteral("Active");
        // Rank follows the order of adding: the first car of an empty list gets rank 1 and index
        // 0, and so is the leader.
        car.Rank = int32_t(LiveCompetitors.size()) + 1;
        LiveCompetitors.append(car);
        return int(LiveCompetitors.size()) - 1;
    }

    // The car's entry of the section in `lap`, with the lap list grown to it.
    static TSectionTimes &entry(int car, int lap, int64_t time, const char *flag = "G",
                                const char *status = "T")
    {
        TCompetitorInfo &c = LiveCompetitors[car];
        // Grows the list but does not cut it. Tests fill the highest lap first, and setting the
        // length for lap 4 after lap 5 would drop lap 5.
        if (c.LapList.size() <= lap)
            c.LapList.setLength(lap + 1);
        TLapTimes &l = c.LapList[lap];
        if (l.Sections.isEmpty())
            l.Sections.setLength(1);
        TSectionTimes &e = l.Sections[S];
        e.SectionTime = time;
        e.TrackStatus = QString::fromLatin1(flag);
        e.Status = QString::fromLatin1(status);
        l.TrackStatus = QString::fromLatin1(flag);
        return e;
    }
};

} // namespace

TEST_F(SectionTimingTest, PaceAgainstTheFastLap)
{
    const int car = addCar("7");
    TCompetitorInfo &c = LiveCompetitors[car];
    c.Laps = 2;
    // Creates laps 0 to 3 but gives a section only to lap 3, so lap 2, the last completed one, has
    // no time until it is filled further down.
    entry(car, 3, 0);
    UpdateSectionPace(car, 3, S);
    EXPECT_DOUBLE_EQ(c.Telemetry.SectionSpeedFactor, 1.0) << "no fast lap time";

    c.FastLapTimes.Sections.setLength(1);
    c.FastLapTimes.Sections[S].SectionTime = 30000;
    UpdateSectionPace(car, 3, S);
    EXPECT_DOUBLE_EQ(c.Telemetry.SectionSpeedFactor, 1.0) << "no time in the last completed lap";

    entry(car, 2, 32000);
    UpdateSectionPace(car, 3, S);
    EXPECT_DOUBLE_EQ(c.Telemetry.SectionSpeedFactor, 30000.0 / 32000.0);
}

TEST_F(SectionTimingTest, GreenAverageSkipsTheYellowLap)
{
    LapsToAverage = 3;
    const int car = addCar("7");
    entry(car, 5, 30000);
    entry(car, 4, 31000);
    entry(car, 3, 50000, "Y");
    entry(car, 2, 32000, "G", "Active");
    entry(car, 1, 20000);
    LiveCompetitors[car].Laps = 4;
    UpdateSectionAverages(car, 5, S, QStringLiteral("S1"));

    const TCompetitorInfo &c = LiveCompetitors[car];
    ASSERT_EQ(c.AverageSections.Sections.size(), 1);
    // Going back from lap 5, the three green times are 30000, 31000 and 32000, which average
    // 31000. The yellow 50000 is passed over without using up one of the three places, and lap 1's
    // 20000 is no longer needed.
    EXPECT_EQ(c.AverageSections.Sections[S].SectionTime, 31000);
    EXPECT_EQ(c.AverageSections.Lap, 5);
    ASSERT_EQ(ReferenceLap.Sections.size(), 1);
    EXPECT_EQ(ReferenceLap.Sections[S].Section, QStringLiteral("S1"));
    EXPECT_EQ(ReferenceLap.Sections[S].SectionTime, 31000);

    entry(car, 5, 36000);
    UpdateSectionAverages(car, 5, S, QStringLiteral("S1"));
    // Lap 5 is now 36000, so the average is (36000 + 31000 + 32000) / 3.
    EXPECT_EQ(c.AverageSections.Sections[S].SectionTime, 33000);
    EXPECT_EQ(ReferenceLap.Sections[S].SectionTime, 31000) << "the reference keeps its first time";
}

TEST_F(SectionTimingTest, OvalQualifyingCountsEveryFlagAsGreen)
{
    Track.Oval = true;
    LiveSessionInfo.RunType = QStringLiteral("Q");
    const int car = addCar("7");
    entry(car, 2, 30000, "Y");
    entry(car, 1, 32000, "Y");
    UpdateSectionAverages(car, 2, S, QStringLiteral("S1"));
    ASSERT_EQ(LiveCompetitors[car].AverageSections.Sections.size(), 1);
    EXPECT_EQ(LiveCompetitors[car].AverageSections.Sections[S].SectionTime, 31000);
    // The yellow laps went into the green average, (30000 + 32000) / 2, so no caution time is
    // recorded.
    EXPECT_TRUE(IdealLap.Sections.isEmpty());
}

// The first caution time of a section comes from any car; after that only the leader refreshes it.
TEST_F(SectionTimingTest, CautionTimeFromAnyCarThenTheLeaderOnly)
{
    // Must be added before the other car, because the first one added gets rank 1.
    const int leader = addCar("1");
    const int second = addCar("2");
    entry(second, 1, 60000, "Y");
    UpdateSectionAverages(second, 1, S, QStringLiteral("S1"));
    ASSERT_EQ(IdealLap.Sections.size(), 1);
    EXPECT_EQ(IdealLap.Sections[S].SectionTime, 60000);
    EXPECT_EQ(IdealLap.Sections[S].Section, QStringLiteral("S1"));

    entry(second, 1, 70000, "YELLOW");
    UpdateSectionAverages(second, 1, S, QStringLiteral("S1"));
    EXPECT_EQ(IdealLap.Sections[S].SectionTime, 60000);

    entry(leader, 1, 65000, "Y");
    UpdateSectionAverages(leader, 1, S, QStringLiteral("S1"));
    // 65000 replaces the faster 60000: the leader's latest caution time is kept, not the lowest.
    EXPECT_EQ(IdealLap.Sections[S].SectionTime, 65000);
}

// A drive-through counts the lap's fuel at the green economy; one pit message per lap keeps one entry.
TEST_F(SectionTimingTest, ShortStopCountsTheLapsFuel)
{
    MinimumPitStopTime = 15000;
    const int car = addCar("7");
    TCompetitorInfo &c = LiveCompetitors[car];
    c.FuelEconomyGreen = 3.25;
    c.Laps = 3;
    entry(car, 3, 1000).TOD = 0;
    c.LapList[3].StintFuel = 4.0;
    entry(car, 4, 12000);
    RecordPitLaneSection(car, 4, S, QStringLiteral("L2"), 90000, 12000);
    // 12000 is under the 15000 minimum, so this is no refuelling stop: lap 4 takes lap 3's 4.0 and
    // adds one lap's fuel, track length over economy, about 0.77.
    EXPECT_DOUBLE_EQ(c.LapList[4].StintFuel, 4.0 + 2.5 / 3.25);
    EXPECT_EQ(c.LastPitLap, 4);
    ASSERT_EQ(c.PitStopList.size(), 1);
    EXPECT_EQ(c.PitStopList[0].Lap, 4);
    // The passage starts at its time of day less its duration, 90000 - 12000.
    EXPECT_EQ(c.PitStopList[0].StartTime, 78000);
    EXPECT_EQ(c.PitStopList[0].TrackStatus, LiveSessionInfo.TrackStatus);

    RecordPitLaneSection(car, 4, S, QStringLiteral("L2"), 91000, 13000);
    ASSERT_EQ(c.PitStopList.size(), 1);
    EXPECT_EQ(c.PitStopList[0].SectionTime, 13000);
}

// A refuelling stop restarts the count of the last completed lap, except under red.
TEST_F(SectionTimingTest, RefuellingStopRestartsTheFuelCountExceptUnderRed)
{
    MinimumPitStopTime = 15000;
    PitLaneStartIndex = 1;
    for (const char *flag : {"Y", "R"}) {
        ClearCompetitors();
        const int car = addCar("7");
        TCompetitorInfo &c = LiveCompetitors[car];
        c.Laps = 3;
        entry(car, 3, 1000);
        c.LapList[3].StintFuel = 6.5;
        entry(car, 4, 40000);
        c.LapList[4].Crossings.setLength(2);
        // The stop's flag comes from the crossing at PitLaneStartIndex, not from the lap, which
        // `entry` left green.
        c.LapList[4].Crossings[1].TrackStatus = QString::fromLatin1(flag);
        RecordPitLaneSection(car, 4, S, QStringLiteral("L2"), 90000, 40000);
        // 40000 is over the minimum, so the stop counts as refuelling and clears lap 3, the lap in
        // `Laps`, not lap 4 where the stop is recorded.
        EXPECT_DOUBLE_EQ(c.LapList[3].StintFuel, flag[0] == 'R' ? 6.5 : 0.0) << flag;
        EXPECT_EQ(c.PitStopList[0].TrackStatus, QString::fromLatin1(flag));
    }
}

// A pit lane the track has no section for still records the passage and the pit lap.
TEST_F(SectionTimingTest, PitLaneWithoutATrackSectionKeepsThePitLap)
{
    const int car = addCar("7");
    TCompetitorInfo &c = LiveCompetitors[car];
    c.Laps = 1;
    entry(car, 2, 30000);
    // Section -1 means the track has no matching section, so it must not be used as an index; the
    // lap and times are enough for the pit stop entry.
    RecordPitLaneSection(car, 2, -1, QStringLiteral("L2"), 90000, 20000);
    EXPECT_EQ(c.PitStopList.size(), 1);
    EXPECT_EQ(c.LastPitLap, 2);
}
