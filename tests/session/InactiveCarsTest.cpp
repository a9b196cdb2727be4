#include "session/InactiveCars.h"

#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t Second = 1000; // ticks at one tick per millisecond

// Three timelines, so only the lap-time and leader rules apply; the clock is the session's elapsed time.
class InactiveCars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        HideInactive = true;
        LiveSessionInfo.TicksPerMs = 1;
        for (const char *name : {"SF", "T1", "SFP"}) {
            TTimeLine line;
            line.Name = QString::fromLatin1(name);
            Track.TimeLines.append(line);
        }
    }
    void TearDown() override { ResetModelGlobals(); }

    // A car that ended lap 10 at 1000 s; lapTime 0 = no lap time yet.
    TCompetitorInfo &addCar(const QString &number, int64_t lapTime, int64_t lastPitLap = 0)
    {
        TCompetitorInfo car;
        car.Number = number;
        car.Status = QStringLiteral("Active");
        car.Laps = 10;
        car.ElapsedTime = 1000 * Second;
        car.LapTime = lapTime;
        car.LastPitLap = lastPitLap;
        LiveCompetitors.append(car);
        return LiveCompetitors.last();
    }
    void leaderIs(int index, int64_t lapTime)
    {
        ResultsOrder.setLength(2);
        ResultsOrder[1].Index = index;
        LiveCompetitors[index].LapTime = lapTime;
    }
    static void secondsSinceLap(double seconds) { LiveSessionInfo.ElapsedSeconds = 1000 + seconds; }
};

TEST_F(InactiveCars, ACarIsMarkedOnceItMissedThreeOfItsLaps)
{
    addCar(QStringLiteral("7"), 90 * Second);
    secondsSinceLap(240);
    MarkInactiveCars();
    EXPECT_EQ(LiveCompetitors[0].Status, u"Active");
    secondsSinceLap(270.001);
    MarkInactiveCars();
    EXPECT_EQ(LiveCompetitors[0].Status, u"(Active)");
}

TEST_F(InactiveCars, APittedCarOrACarWithoutLapTimeGoesOnlyByTheLeadersLap)
{
    addCar(QStringLiteral("1"), 90 * Second);
    addCar(QStringLiteral("7"), 20 * Second, 10); // pitted on its last lap: its own lap time does not count
    addCar(QStringLiteral("9"), 0);
    leaderIs(0, 100 * Second); // the leader at competitor index 0 counts
    LiveCompetitors[0].Status = QStringLiteral("IN PIT");
    secondsSinceLap(99);
    MarkInactiveCars();
    EXPECT_EQ(LiveCompetitors[1].Status, u"Active");
    EXPECT_EQ(LiveCompetitors[2].Status, u"Active");
    secondsSinceLap(101);
    MarkInactiveCars();
    EXPECT_EQ(LiveCompetitors[0].Status, u"IN PIT"); // only "Active" cars are examined
    EXPECT_EQ(LiveCompetitors[1].Status, u"(Active)");
    EXPECT_EQ(LiveCompetitors[2].Status, u"(Active)");
}

TEST_F(InactiveCars, MarkingClosesTheRunningStintAndNothingHappensWithTheOptionOff)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 90 * Second);
    TStint stint;
    stint.StartLap = 1;
    stint.StartTime = 10 * Second;
    car.Stints.append(stint);
    secondsSinceLap(300);

    HideInactive = false;
    MarkInactiveCars();
    EXPECT_EQ(car.Status, u"Active");
    EXPECT_EQ(car.Stints[0].EndTime, 0);

    HideInactive = true;
    MarkInactiveCars();
    EXPECT_EQ(car.Status, u"(Active)");
    EXPECT_EQ(car.Stints[0].EndTime, 1000 * Second);
}

} // namespace
