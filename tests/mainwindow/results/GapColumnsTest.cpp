/*
 * Checks the gap columns: gaps to the car ahead and the leader, overall and within a class, speed
 * differences, and gaps to the team car. The first tests set the fixture's own car and session
 * copies and read cells through write(), with rivals taken from the global lists. TeamCarGapTest
 * adds a chosen team car and a track order, and steers the run type through LiveSessionInfo
 * instead of the session copy. Times are in ticks, one per millisecond unless a test sets
 * TicksPerMs.
 */
#include "ColumnWriterFixture.h"
#include "session/Classes.h"
#include "session/DisplayView.h"

using GapColumnsTest = ColumnWriterFixture;

// Outside a race the status replaces only the gap to the car ahead. In a running race it replaces
// the gap to the leader too, and once the session is finished Diff shows "2L" again while CLSDiff
// keeps the status.
TEST_F(GapColumnsTest, StatusTextsBySessionTypeAndState)
{
    car.GapToPrevious = QStringLiteral("1.250");
    car.GapToLeader = QStringLiteral("2L");
    car.Status = QStringLiteral("Retired");

    struct Case
    {
        const char *runType;
        const char *sessionStatus;
        const char *gap;
        const char *diff;
        const char *classDiff;
    };
    const Case cases[] = {
        {"P", "In Progress", "Retired", "2L", ""}, // not in the running order: no class leader
        {"R", "In Progress", "Retired", "Retired", "Retired"},
        {"R", "FINISHED", "Retired", "2L", "Retired"},
    };
    for (const Case &c : cases) {
        session.RunType = QString::fromLatin1(c.runType);
        session.SessionStatus = QString::fromLatin1(c.sessionStatus);
        EXPECT_EQ(write("Gap"), c.gap) << c.runType << c.sessionStatus;
        EXPECT_EQ(write("CLSGap"), c.gap) << c.runType << c.sessionStatus;
        EXPECT_EQ(write("Diff"), c.diff) << c.runType << c.sessionStatus;
        EXPECT_EQ(write("CLSDiff"), c.classDiff) << c.runType << c.sessionStatus;
    }

    session.RunType = QStringLiteral("R");
    // These statuses leave the gaps visible, unlike "Retired" above.
    for (const char *status : {"Active", "Finished", "In Pit", "Classified"}) {
        car.Status = QString::fromLatin1(status);
        EXPECT_EQ(write("Gap"), "1.250") << status;
        EXPECT_EQ(write("Diff"), "2L") << status;
    }
}

// Cars 1 and 3 share class A, cars 2 and 4 class B. Car 4 must therefore be measured against car
// 2, not against car 3 directly ahead of it.
TEST_F(GapColumnsTest, ClassGapsWithinTheClassOfTheRunningOrder)
{
    rankCars({"1", "2", "3", "4"});
    const qint32 classA = FindClass(QStringLiteral("A"), true);
    const qint32 classB = FindClass(QStringLiteral("B"), true);
    const qint32 classes[] = {classA, classB, classA, classB};
    for (int i = 0; i < 4; ++i) {
        LiveCompetitors[i].ClassNr = classes[i];
        LiveCompetitors[i].Laps = 10;
        LiveCompetitors[i].ElapsedTime = 600000 + 1000 * i;
        LiveCompetitors[i].FastTime = 60000 + 500 * i;
    }
    // Car 4 is now 500 behind car 3 but 1500 behind car 2 (602500 - 601000), so picking the wrong
    // neighbour would show.
    LiveCompetitors[3].ElapsedTime = 602500;

    session.RunType = QStringLiteral("R");
    car = LiveCompetitors[3];
    EXPECT_EQ(write("CLSGap"), "1.500");
    EXPECT_EQ(write("CLSDiff"), "1.500");
    car = LiveCompetitors[1];
    // The class leader has nobody ahead, which gives dashes in a race, and is zero behind itself.
    EXPECT_EQ(write("CLSGap"), "---");
    EXPECT_EQ(write("CLSDiff"), "0.000");

    // Outside a race the best laps are compared: 61500 - 60500 = 1.000.
    session.RunType = QStringLiteral("P");
    car = LiveCompetitors[3];
    EXPECT_EQ(write("CLSGap"), "1.000");
    car = LiveCompetitors[1];
    EXPECT_EQ(write("CLSGap"), "");

    // A car missing from the running order has no class neighbours.
    car = NewCompetitorInfo(QStringLiteral("99"), -1, -1, 0);
    car.Status = QStringLiteral("Active");
    EXPECT_EQ(write("CLSGap"), "");
    EXPECT_EQ(write("CLSDiff"), "");
}

// One mile in 60 s is 60 mph and in 75 s is 48 mph, a difference of 12 mph or 19.312 km/h. With
// two cars the leader is also the car ahead, so both columns agree.
TEST_F(GapColumnsTest, SpeedDifferencesOutsideRaces)
{
    rankCars({"1", "2"});
    session.TrackLength = 1.0;
    session.TicksPerMs = 1;
    LiveCompetitors[0].FastTime = 60000;
    LiveCompetitors[0].FastSpeed = 60.0;
    car = LiveCompetitors[1];
    car.FastTime = 75000;
    car.FastSpeed = 48.0;

    session.RunType = QStringLiteral("P");
    EXPECT_EQ(write("Diff SPD"), "12.000");
    EXPECT_EQ(write("Gap SPD"), "12.000");
    session.Metric = true;
    EXPECT_EQ(write("Diff SPD"), "19.312");
    EXPECT_EQ(write("Gap SPD"), "19.312");
    session.Metric = false;

    // The first car has no one ahead to compare with; after that, a car without a best lap has no
    // speed to compare.
    car.Rank = 1;
    EXPECT_EQ(write("Gap SPD"), "");
    car.Rank = 2;
    car.FastTime = 0;
    car.FastSpeed = 0;
    EXPECT_EQ(write("Diff SPD"), "");
    EXPECT_EQ(write("Gap SPD"), "");

    session.RunType = QStringLiteral("R");
    car.FastTime = 75000;
    car.FastSpeed = 48.0;
    EXPECT_EQ(write("Diff SPD"), "");
    EXPECT_EQ(write("Gap SPD"), "");
}

// Two laps of 2.5 miles make 5 miles: in 80 s that is 225 mph, in 90 s 200 mph. The gap depends on
// QualifyingPosition, and a run without laps has no average speed.
TEST_F(GapColumnsTest, OvalQualifyingComparesAverageRunSpeeds)
{
    rankCars({"1", "2"});
    BestTimeOrder.append(TScoreboard{QStringLiteral("1"), 0, 0});
    BestTimeOrder.append(TScoreboard{QStringLiteral("2"), 1, 0});
    Track.Oval = true;
    session.RunType = QStringLiteral("Q");
    session.TrackLength = 2.5;
    LiveCompetitors[0].QLaps = 2;
    LiveCompetitors[0].QTime = 80000; // 225 mph
    car = LiveCompetitors[1];
    car.QLaps = 2;
    car.QTime = 90000; // 200 mph
    car.QualifyingPosition = 2;
    EXPECT_EQ(write("Diff SPD"), "25.000");
    EXPECT_EQ(write("Gap SPD"), "25.000");
    car.QualifyingPosition = 1;
    EXPECT_EQ(write("Gap SPD"), "");
    car.QLaps = 0;
    EXPECT_EQ(write("Diff SPD"), "");
}

// Three ranked cars with the middle one, index 1, as the team car, ten laps into a race. The
// tested car starts as a copy of the first, so later changes to LiveCompetitors do not reach it
// until it is copied again.
class TeamCarGapTest : public ColumnWriterFixture
{
protected:
    void SetUp() override
    {
        ColumnWriterFixture::SetUp();
        rankCars({"1", "2", "3"});
        TeamCarIndex = 1;
        // The session copy was taken in the base SetUp and does not see this change; Gap2Us
        // follows LiveSessionInfo.
        LiveSessionInfo.RunType = QStringLiteral("R");
        TCompetitorInfo &us = team();
        us.Laps = 10;
        us.ElapsedTime = 600000;
        us.LapTime = 60000;
        us.FastTime = 60000;
        car = LiveCompetitors[0];
    }

    // A reference into the live list, so writes change the model. It stays on index 1 even when a
    // test moves TeamCarIndex.
    static TCompetitorInfo &team() { return LiveCompetitors[1]; }

    // Cars on track in the order added, each `gap` behind the one ahead.
    static void placeOnTrack(std::initializer_list<qint32> gaps)
    {
        // Keeps slot 0 as a filler, so the first car lands in slot 1 and TrackPosition equals the
        // slot number.
        TrackAndPitOrder.setLength(1);
        int i = 0;
        for (qint32 gap : gaps) {
            TrackAndPitOrder.append(TScoreboard{LiveCompetitors[i].Number, i, 0});
            LiveCompetitors[i].TrackPosition = i + 1;
            LiveCompetitors[i].GapOnTrack = gap;
            ++i;
        }
    }
};

TEST_F(TeamCarGapTest, GapOnTheClockByLapsAndOptions)
{
    car = team();
    EXPECT_EQ(write("Gap2Us"), "0.000");

    struct Case
    {
        bool laps;
        bool compare;
        qint32 carLaps;
        qint64 elapsed;
        const char *expected;
    };
    // The team car has 10 laps at 600000 and a last lap of 60000. One lap ahead at 650000 gives
    // 50000 - 59000 = -9.000; three laps down at 590000 gives 180000 - 10000 = 170.000. In laps
    // mode, a car two laps short that crossed after us counts one lap more.
    const Case cases[] = {
        {false, false, 11, 650000, "-9.000"}, // a lap ahead, across the line after us: less its last lap
        {false, false, 9, 590000, "50.000"},  // a lap down, across before us: plus our last lap
        {true, false, 8, 590000, "2 L"},      {true, false, 8, 610000, "3 L"},
        {false, false, 7, 590000, "170.000"}, // three of our laps less the time it is ahead
        {false, false, 7, 400000, "180.000"}, // more than two of our laps apart: three of our laps
        {false, true, 8, 590000, "20.000"},   // the ends of lap 8 compared
        {false, true, 12, 700000, "-?-"},     // no lap 10 in the car's list
        {true, true, 8, 590000, "20.000"},    // comparing wins over laps
    };
    // Eleven entries hold laps 0 to 10. Lap 8 ended at 480000 for us and at 500000 for the car,
    // hence 20.000.
    team().LapList.setLength(11);
    team().LapList[8].ElapsedTime = 480000;
    for (const Case &c : cases) {
        results.options().gap2UsLaps = c.laps;
        results.options().gap2UsCompareElapsedTime = c.compare;
        car = LiveCompetitors[0];
        car.Laps = c.carLaps;
        car.ElapsedTime = c.elapsed;
        car.LapTime = 59000;
        car.LapList.setLength(9);
        car.LapList[8].ElapsedTime = 500000;
        EXPECT_EQ(write("Gap2Us"), c.expected) << c.carLaps << " " << c.elapsed;
    }

    // Outside a race the best laps are compared, 61500 - 60000, and a car without one gets the
    // dashed time.
    LiveSessionInfo.RunType = QStringLiteral("P");
    car.FastTime = 61500;
    EXPECT_EQ(write("Gap2Us"), "1.500");
    car.FastTime = 0;
    EXPECT_EQ(write("Gap2Us"), "-.---");

    // Differences beyond 32-bit ticks are no time.
    LiveSessionInfo.RunType = QStringLiteral("R");
    car.Laps = 10;
    // The low 32 bits of this difference are all zero, so a narrowed value would wrongly read as
    // level with us.
    car.ElapsedTime = 600000 + (qint64(1) << 32);
    EXPECT_EQ(write("Gap2Us"), "");
}

TEST_F(TeamCarGapTest, NoTeamCarOrNoLapYetLeavesAllFourEmpty)
{
    placeOnTrack({0, 2000, 3000});
    // -1 is no choice of team car, and 7 lies past the three cars of the list.
    for (int teamIndex : {-1, 7}) {
        TeamCarIndex = teamIndex;
        for (const char *code : {"Gap2Us", "TrackGap2Us", "AheadUs", "BehindUs"})
            EXPECT_EQ(write(code), "") << code << teamIndex;
    }
    TeamCarIndex = 1;
    team().Laps = 0;
    for (const char *code : {"Gap2Us", "TrackGap2Us", "AheadUs", "BehindUs"})
        EXPECT_EQ(write(code), "") << code;
}

// We run 2000 behind car 1 and car 3 runs 3000 behind us. The other way round the track is our
// 60000 lap less that gap, which gives 58.000 and 57.000.
TEST_F(TeamCarGapTest, GapsOnTrackAheadAndBehind)
{
    placeOnTrack({0, 2000, 3000});
    team().Status = QStringLiteral("Active");
    results.options().liveGapOnTrack = true;

    car = LiveCompetitors[0]; // ahead of us by our gap to it
    EXPECT_EQ(write("TrackGap2Us"), "-2.000");
    EXPECT_EQ(write("AheadUs"), "2.000");
    EXPECT_EQ(write("BehindUs"), "58.000");
    car = LiveCompetitors[2]; // right behind us
    EXPECT_EQ(write("TrackGap2Us"), "3.000");
    EXPECT_EQ(write("AheadUs"), "57.000");
    EXPECT_EQ(write("BehindUs"), "3.000");

    for (const char *code : {"TrackGap2Us", "AheadUs", "BehindUs"}) {
        car = team();
        EXPECT_EQ(write(code), "-") << code;
        car = LiveCompetitors[2];
        car.Status = QStringLiteral("In Pit");
        EXPECT_EQ(write(code), "-") << code;
    }

    // Live mode notes the gap of each car walked in the display list it is given.
    WriterEffects notes{&*DisplayCompetitors, nullptr};
    effects = &notes;
    car = LiveCompetitors[2];
    write("TrackGap2Us");
    EXPECT_EQ(LiveCompetitors[2].GapToTeamCarOnTrack, 3000);
    car = LiveCompetitors[0];
    write("TrackGap2Us");
    // The 2000 between car 1 and us is stored as our own GapOnTrack, so the note lands in our
    // entry and not in that of car 1.
    EXPECT_EQ(LiveCompetitors[1].GapToTeamCarOnTrack, -2000);

    // A slot naming no car starts the sum again; positions past the list end the walk.
    TrackAndPitOrder[2].Index = 99;
    car = LiveCompetitors[2];
    car.TrackPosition = 50;
    EXPECT_EQ(write("TrackGap2Us"), "3.000");
    EXPECT_EQ(write("BehindUs"), "3.000");
    car = LiveCompetitors[0];
    EXPECT_EQ(write("AheadUs"), "0.000");
}

// Compares when both cars crossed the line that the team car passed last. At 10 ticks per
// millisecond, 3025000 - 3000000 is 25000 ticks or 2.5 s.
TEST_F(TeamCarGapTest, GapAtTheTeamCarsLatestLine)
{
    LiveSessionInfo.TicksPerMs = 10;
    LiveSessionInfo.Decimals = 4;
    team().Status = QStringLiteral("Active");
    team().Telemetry.LastTimeLineIndex = 1;
    team().CrossingLap = 5;
    team().LapTime = 1734567;
    team().LapList.setLength(6);
    team().LapList[5].Crossings.setLength(2);
    team().LapList[5].Crossings[1].ElapsedTime = 3000000;

    car.CrossingLap = 5;
    car.LapList.setLength(6);
    car.LapList[5].Crossings.setLength(2);
    car.LapList[5].Crossings[1].ElapsedTime = 3025000;
    EXPECT_EQ(write("TrackGap2Us"), "2.5000");

    // The car has not reached our line on our lap: on its previous lap it was short of our last lap.
    car.LapList[5].Crossings[1].ElapsedTime = 0;
    car.LapList[4].Crossings.setLength(2);
    car.LapList[4].Crossings[1].ElapsedTime = 2500000;
    EXPECT_EQ(write("TrackGap2Us"), "123.4570");

    car.LapList[4].Crossings[1].ElapsedTime = 0;
    EXPECT_EQ(write("TrackGap2Us"), "");
    team().Telemetry.LastTimeLineIndex = -1;
    EXPECT_EQ(write("TrackGap2Us"), "");
}
