/*
 * Checks the gap texts, the track gap to the next car, the qualifying target and row values taken
 * from short lists. Three cars with evenly spaced times are set up once, and each test changes the
 * run type, the cars or the order lists. ChooseLeader stores the leader's figures in the pass, so
 * it has to run again after the run type changes and before gaps are read.
 */
#include "ScoreboardFixture.h"

namespace {

class ScoreboardGapsTest : public ScoreboardTest
{
protected:
    void SetUp() override
    {
        // The base set-up clears the global lists and fills the pass, so it must come before any
        // car is added.
        ScoreboardTest::SetUp();
        for (int position = 1; position <= 3; ++position) {
            // The reference is used only within its round, because the next append may move the
            // list. Position 1 is index 0, with a fast lap of 41000 and a qualifying total of
            // 82000.
            TCompetitorInfo &car = addCar(QString::number(position * 10), position, 40000 + position * 1000);
            car.FastSpeed = m_pass.speed(double(car.FastTime));
            car.GapToLeader = QStringLiteral("D%1").arg(position);
            car.GapToPrevious = QStringLiteral("G%1").arg(position);
            car.QualifyingPosition = position;
            car.QLaps = 2;
            car.QTime = 80000 + position * 2000;
            place(BestTimeOrder, position, position - 1);
            place(TrackAndPitOrder, position, position - 1);
            car.TrackPosition = position;
            car.GapOnTrack = position * 100;
        }
        // Faster than any of the three cars, so a test can see when ChooseLeader replaces it.
        m_pass.sessionFastLapTime = 40000;
        ChooseLeader(m_pass, 0);
    }
    ScoreboardGaps gaps(int car) const { return ScoreboardGapTexts(m_pass, LiveCompetitors[car]); }
};

TEST_F(ScoreboardGapsTest, OvalPracticeGivesSpeedDifferences)
{
    m_pass.oval = true;
    m_pass.runType = QStringLiteral("P");
    ChooseLeader(m_pass, 0);
    const ScoreboardGaps third = gaps(2);
    // The leader's 41 s lap is the session's fast lap: 219.512 mph; 214.286 and 209.302 behind it.
    EXPECT_EQ(m_pass.sessionFastLapTime, 41000);
    // The differences use unrounded speeds: 214.2857 - 209.3023 gives 4.983, while the rounded
    // speeds would give 4.984.
    EXPECT_EQ(third.diffSpeed, QStringLiteral("10.210"));
    EXPECT_EQ(third.gapSpeed, QStringLiteral("4.983"));
    EXPECT_EQ(third.gapToUs, QString());
    EXPECT_EQ(third.gap, QStringLiteral("G3"));
    EXPECT_EQ(gaps(0).gapSpeed, QString()); // the leader has no car ahead
}

TEST_F(ScoreboardGapsTest, OvalQualifyingGivesTimeDifferencesOfTheTotals)
{
    m_pass.oval = true;
    m_pass.runType = QStringLiteral("Q");
    // Index 1 is the car with 84000, which is also the one ahead of the third car, so gap and
    // gapToUs are both 86000 - 84000.
    m_pass.teamCar = 1;
    ChooseLeader(m_pass, 0);
    EXPECT_EQ(m_pass.leaderQTotal, 82000);
    const ScoreboardGaps third = gaps(2);
    EXPECT_EQ(third.diff, QStringLiteral("4.000"));
    EXPECT_EQ(third.gap, QStringLiteral("2.000"));
    EXPECT_EQ(third.gapToUs, QStringLiteral("2.000"));
    EXPECT_FALSE(third.diffSpeed->isEmpty());
    // Without a total there is nothing to subtract: diff shows dashes and gap is empty.
    LiveCompetitors[2].QTime = 0;
    EXPECT_EQ(gaps(2).diff, QStringLiteral("---"));
    EXPECT_EQ(gaps(2).gap, QString());
}

TEST_F(ScoreboardGapsTest, RoadRaceCopiesTheGapTextsAndLeavesGap2UsWithoutTeamCar)
{
    const ScoreboardGaps second = gaps(1);
    EXPECT_EQ(second.gap, QStringLiteral("G2"));
    EXPECT_EQ(second.diff, QStringLiteral("D2"));
    // Unset differs from the empty text in oval practice: an unset value is not written at all.
    EXPECT_FALSE(second.gapToUs.has_value());
    EXPECT_FALSE(second.diffSpeed.has_value());
}

TEST_F(ScoreboardGapsTest, TrackNeighboursWrapToTheFirstSlot)
{
    // Slots start at 1, so car 0 is followed by slot 2, whose car has the track gap 200.
    EXPECT_EQ(GapToNextCar(m_pass, LiveCompetitors[0], 0), 200);
    // From the last entry, and past a car that is not on track, the first slot follows.
    EXPECT_EQ(GapToNextCar(m_pass, LiveCompetitors[2], 2), 100);
    LiveCompetitors[2].Status = QStringLiteral("In Pit");
    // Slot 3 is in the pit and is passed over, so the search wraps to slot 1 with gap 100.
    EXPECT_EQ(GapToNextCar(m_pass, LiveCompetitors[1], 1), 100);
    // A car that is itself in the pit gets -1.
    EXPECT_EQ(GapToNextCar(m_pass, LiveCompetitors[2], 2), -1);
    TrackAndPitOrder[1].Index = 99; // an index the list does not hold
    EXPECT_EQ(GapToNextCar(m_pass, LiveCompetitors[2 - 1], 1), -1);
}

TEST_F(ScoreboardGapsTest, QualifyingTargetOfTheRunningCar)
{
    LiveCompetitors[2].QLaps = 1;
    LiveCompetitors[2].QTime = 41000;
    m_pass.qualifyingCar = 2;
    // (82000 - 41000) / (2 - 1): the second lap the running car needs to equal the leader.
    EXPECT_EQ(QualifyingTarget(m_pass, LiveCompetitors[0]), 41000);
    LiveCompetitors[2].QLaps = 2;
    // Both cars have two laps, so the divisor would be 0 and the result is 0.
    EXPECT_EQ(QualifyingTarget(m_pass, LiveCompetitors[0]), 0);
    m_pass.qualifyingCar = -1;
    EXPECT_EQ(QualifyingTarget(m_pass, LiveCompetitors[0]), 0);
}

TEST_F(ScoreboardGapsTest, ShortListsLeaveFieldsAsTheyWere)
{
    TCompetitorInfo &car = LiveCompetitors[0];
    car.FastLap = 50; // beyond the lap list
    car.Rank = 1;
    // The rank is the index into this list: rank 1 gives 50, and rank 2 lies past its end and
    // gives 0.
    m_pass.positionPoints = {0, 50};
    const ScoreboardValues values = ScoreboardRowValues(m_pass, 0);
    EXPECT_FALSE(values[field("TowFL")].has_value());
    // No qualifying laps were added to the car, so this value stays unset.
    EXPECT_FALSE(values[field("QWU")].has_value());
    EXPECT_EQ(values[field("PTS")]->toLongLong(), 50);
    car.Rank = 2; // past the points table
    EXPECT_EQ(ScoreboardRowValues(m_pass, 0)[field("PTS")]->toLongLong(), 0);
}

} // namespace
