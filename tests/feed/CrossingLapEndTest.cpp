/*
 * Sends crossings of the control line and of the pit lane lines through the decoder and checks the
 * lap count, times, flag, pit status and brake time they leave on the car. Most tests need a first
 * control line crossing to put the car on a lap before the second one can end it. The outcome also
 * depends on shared state set beforehand, such as the session's flag, the track type and the pit
 * lane indexes.
 */
#include "LineCrossingFixture.h"
#include "session/TrackSettings.h"

namespace {

TEST_F(LineCrossingTest, ControlLineCrossingsCountLaps)
{
    // Too soon after the start to be a lap; the car, not timed yet, starts its first lap.
    cross("5", "SF", 5000);
    // The crossing at 5000 counts no lap and leaves the elapsed time at -1, yet it moves the car
    // on to lap 1.
    EXPECT_EQ(car("5").Laps, 0);
    EXPECT_EQ(car("5").ElapsedTime, -1);
    EXPECT_EQ(car("5").CrossingLap, 1);

    cross("5", "SF", 90000);
    cross("5", "SF", 180000);
    const TCompetitorInfo &c = car("5");
    // Laps counts finished laps and CrossingLap is the lap being run, so after two full laps they
    // read 2 and 3.
    EXPECT_EQ(c.Laps, 2);
    EXPECT_EQ(c.ElapsedTime, 180000);
    EXPECT_EQ(c.CrossingLap, 3);
    EXPECT_EQ(c.LapStartTime, 180000);
    const QList<DbRow> logged = crossingRows();
    ASSERT_EQ(logged.size(), 3);
    // A control line row carries the lap that begins there: the crossing at 90000 ends lap 1 and
    // is logged under lap 2.
    EXPECT_EQ(logged[1].value(u"Lap").toInt(), 2);
    EXPECT_EQ(logged[2].value(u"Lap").toInt(), 3);
}

TEST_F(LineCrossingTest, FlagsOfTheCrossingAndTheSession)
{
    // The crossing at 90000 leaves the car with one lap counted and on lap 1. The expected values
    // describe the car after the second crossing, which brings the flag under test.
    const struct
    {
        QByteArray flag;
        const char *session;
        int laps;
        qint64 elapsedTime;
        int crossingLap;
        const char *carFlag;
    } cases[] = {
        {"G", "G", 2, 180000, 2, "G"},
        {"K", "G", 1, 180000, 2, "K"}, // the chequered flag counts no lap, yet the car moves on
        {"C", "G", 2, 180000, 2, "G"}, // C never becomes the car's flag
        {"G", "U", 2, -1, 1, "G"},     // before the start the lap is not timed
    };
    for (const auto &c : cases) {
        // The cases share one test, so the model is cleared and set up again by hand; otherwise
        // laps and flags of one case would carry over into the next.
        DecoderFixture::reset();
        SetUp();
        cross("5", "SF", 90000);
        session.TrackStatus = QString::fromLatin1(c.session);
        // Gives the untimed lap a recognisable time of day to fall back on.
        session.TimeOfDayTicks = 55555;
        cross("5", "SF", 180000, c.flag);
        const TCompetitorInfo &car5 = car("5");
        EXPECT_EQ(car5.Laps, c.laps) << c.flag.data() << c.session;
        EXPECT_EQ(car5.ElapsedTime, c.elapsedTime) << c.flag.data() << c.session;
        EXPECT_EQ(car5.CrossingLap, c.crossingLap) << c.flag.data() << c.session;
        EXPECT_EQ(car5.TrackStatus, c.carFlag) << c.flag.data() << c.session;
        // The lap keeps the flag as received, even C, which the car itself does not take over.
        EXPECT_EQ(car5.LapList[1].TrackStatus, c.flag) << c.flag.data() << c.session;
        if (c.elapsedTime == -1) {
            EXPECT_EQ(car5.TOD, 55555);
        }
    }
}

// A loaded red-flag time at the end of the range: the lap's time of day takes the nearest limit.
TEST_F(LineCrossingTest, Issue129LapEndTimeOfDayWithAHugeRedTimeSaturates)
{
    cross("5", "SF", 90000);
    session.StartTime = 36000000;
    // No 64-bit tick count can hold 1e300 seconds, so the sum has to be limited before it is
    // converted.
    session.RedSeconds = 1e300;
    cross("5", "SF", 180000);
    EXPECT_EQ(car("5").ElapsedTime, 180000);
    EXPECT_EQ(car("5").TOD, std::numeric_limits<int64_t>::max());
}

TEST_F(LineCrossingTest, OvalQualifyingUnderYellowHoldsACarBeforeItsRun)
{
    Track.Oval = true;
    session.RunType = QStringLiteral("Q");
    session.TrackStatus = QStringLiteral("Y");
    // On lap 0 the car has not begun its run and stays there; on lap 2 it moves on to 3 under the
    // same yellow flag.
    for (const auto &[lap, expected] : {std::pair{0, 0}, std::pair{2, 3}}) {
        TCompetitorInfo &c = car("5");
        c.CrossingLap = lap;
        c.LapStartTime = 0;
        c.ElapsedTime = 0;
        // Adding the lap gives the second crossing a time of its own, 90002 after 90000.
        cross("5", "SF", 90000 + lap);
        EXPECT_EQ(car("5").CrossingLap, expected) << lap;
    }
}

TEST_F(LineCrossingTest, PitStatusFromThePitLaneLines)
{
    setTimelines({{"L0", 0},
                  {"L1", 100},
                  {"L2", 200},
                  {"L3", 300},
                  {"L4", 400},
                  {"L5", 500},
                  {"L6", 600},
                  {"L7", 700},
                  {"L8", 800},
                  {"L9", 900}});
    // The pit lane runs from the start index up to, but not including, the end index, so with 7 to
    // 9 L8 is inside and L9 is not. From 9 to 2 it wraps past the last line: L9 and L0 are inside,
    // L5 is not. With both indexes at 4, L5 still counts as inside.
    const struct
    {
        int start;
        int end;
        const char *timeline;
        const char *status;
    } cases[] = {{7, 9, "L8", "In Pit"}, {7, 9, "L9", "Active"}, {9, 2, "L0", "In Pit"},
                 {9, 2, "L9", "In Pit"}, {9, 2, "L5", "Active"}, {4, 4, "L5", "In Pit"}};
    qint64 t = 1000;
    for (const auto &c : cases) {
        PitLaneStartIndex = c.start;
        PitLaneEndIndex = c.end;
        process(crossing("5", c.timeline, t += 1000, "G", "P"));
        EXPECT_EQ(car("5").Status, c.status) << c.start << "-" << c.end << " " << c.timeline;
    }
    process(crossing("5", "L5", t += 1000, "W", "T")); // a white flag leaves the status alone
    EXPECT_EQ(car("5").Status, "In Pit");
    // The indexes are still 4 and 4, where L5 gave In Pit for a P crossing; a T crossing under
    // green makes the car Active.
    process(crossing("5", "L5", t += 1000, "G", "T"));
    EXPECT_EQ(car("5").Status, "Active");
}

TEST_F(LineCrossingTest, CarInPitCrossingATrackSideLineIsInThePitLane)
{
    car("5").Status = QStringLiteral("In Pit");
    cross("5", "T3", 1000);
    EXPECT_EQ(crossingRows().last().value(u"CrossingStatus").toString(), "P");
}

TEST_F(LineCrossingTest, BrakeTimeOfTheLapClosesAtTheControlLine)
{
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true); // 10 ticks per millisecond
    BrakeThreshold = 50;
    cross("5", "SF", 900000);
    TTelemetryData &t = car("5").Telemetry;
    // 80 is above the threshold of 50, so the brake is on as the car reaches the line and the time
    // since the last count belongs to this lap.
    t.Brake = 80;
    t.BrakeCountedTo = 1000;
    t.SampleTimeOfDay = 1500;
    t.SectionBrake = 200;
    cross("5", "SF", 1800000);
    // From 1000 to 1500 are 500 ms, or 5000 ticks, which with the 200 already counted gives 5200.
    EXPECT_DOUBLE_EQ(car("5").LapList[1].Brake, 200 + 500 * 10); // the lap that ended
    EXPECT_DOUBLE_EQ(car("5").Telemetry.SectionBrake, 0);
    // Counting resumes at 1500, so the next lap does not count the same 500 ms again.
    EXPECT_DOUBLE_EQ(car("5").Telemetry.BrakeCountedTo, 1500);
}

} // namespace
