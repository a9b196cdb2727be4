/*
 * Drives UpdateProjectedCrossing with hand-set cars: a test fills in the fields a line crossing
 * would leave, makes the call and reads the projection back from the same car. The cars, the
 * session info, the track and the results order are shared model state, so what a test writes
 * there before the call is its input. The fixture starts each test with run type "P"; the oval
 * test replaces it and takes its rank from rows of the crossing log instead.
 */
#include "CrossingFixture.h"

namespace {

class ProjectedCrossing : public CrossingTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the run type written here is the one the tests start
        // with.
        CrossingTest::SetUp();
        LiveSessionInfo.RunType = QStringLiteral("P");
    }
};

TEST_F(ProjectedCrossing, ACarOffTrackGetsZerosAndItsFastTime)
{
    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    car.Status = QStringLiteral("IN PIT");
    car.FastTime = 90 * Second;
    // The sevens are stale values: starting from zero, the checks below would pass even if the
    // call wrote nothing.
    car.ProjectedLapTime = car.ProjectedRank = car.DeltaToFastLap = car.DeltaToReferenceCar = 7;
    car.ProjectedDelta = 7;
    car.TimeToLine = 40 * Second;
    UpdateProjectedCrossing(car, 0);
    EXPECT_EQ(car.ProjectedLapTime, 0);
    EXPECT_EQ(car.ProjectedRank, 0);
    EXPECT_EQ(car.DeltaToFastLap, 0);
    EXPECT_EQ(car.DeltaToReferenceCar, 0);
    EXPECT_EQ(car.ProjectedDelta, 0);
    EXPECT_EQ(car.ProjectedBestTime, 90 * Second);
    EXPECT_EQ(car.TimeToLine, 40 * Second); // kept
}

TEST_F(ProjectedCrossing, WithNothingKnownThereIsNoProjectionAndAloneTheGapIsTheRollingLap)
{
    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    UpdateProjectedCrossing(car, 0);
    EXPECT_EQ(car.ProjectedLapTime, -1);
    EXPECT_EQ(car.RollingLapTime, 0);

    // With the car as its own prior car, the gap is the time since its own last crossing, so 95 s
    // is a whole lap and serves as the projection too.
    car.PriorCar = car.Number; // it crossed the line last before itself
    car.GapOnTrack = 95 * Second;
    UpdateProjectedCrossing(car, 0);
    EXPECT_EQ(car.RollingLapTime, 95 * Second);
    EXPECT_EQ(car.ProjectedLapTime, 95 * Second);
}

// On the first lap a car's gap to the car ahead on the road, or the first car's time since the start, is no
// lap time: nothing is projected until laps or a reference lap exist (it showed laps of 0.05 s, issue 131).
TEST_F(ProjectedCrossing, AGapToAnotherCarIsNoRollingLap131)
{
    for (const char *prior : {"7", ""}) {
        SCOPED_TRACE(prior);
        // The suffix gives each pass a car of its own, "5#7" and "5#", and neither number equals
        // the prior car, so the gap is never the car's own lap.
        TCompetitorInfo &car = addCar(QStringLiteral("5#") + QLatin1String(prior));
        car.PriorCar = QString::fromLatin1(prior);
        car.GapOnTrack = 500;
        UpdateProjectedCrossing(car, 0);
        EXPECT_EQ(car.RollingLapTime, 0);
        EXPECT_EQ(car.ProjectedLapTime, -1);
    }
}

TEST_F(ProjectedCrossing, TheBestRollingLapIsNeverMeasuredAtATrapOrPitLine)
{
    struct Case
    {
        const char *line;
        bool kept;
    };
    for (const Case &c : {Case{"T1", true}, Case{"SFT", false}, Case{"T1T", false}, Case{"", false}}) {
        TCompetitorInfo &car = addCar(QString::fromLatin1(c.line) + u'#');
        lap(car, 1 * Second, 40 * Second);
        lap(car, 91 * Second, 40 * Second);
        lap(car, 181 * Second, 40 * Second);
        // Emptied after the laps are fed in, so a best lap found below can only come from the call
        // under test.
        car.BestRollingLap = TLapTimes();
        car.Telemetry.LastLine = QString::fromLatin1(c.line);
        UpdateProjectedCrossing(car, 0);
        EXPECT_EQ(car.RollingLapTime, 90 * Second);
        EXPECT_EQ(car.BestRollingLap.LapTime, c.kept ? 90 * Second : 0) << c.line;
    }
}

TEST_F(ProjectedCrossing, OutsideARaceTheProjectionPlacesTheCarAmongTheFastTimesAhead)
{
    for (int64_t fast : {90 * Second, 91 * Second, 95 * Second})
        addCar(QString::number(fast)).FastTime = fast;
    ResultsOrder.setLength(4);
    for (int slot = 1; slot <= 3; ++slot) {
        // Slots count from 1 and competitor indexes from 0, hence the length of 4 for three cars.
        ResultsOrder[slot].Index = slot - 1;
        LiveCompetitors[slot - 1].Rank = slot;
    }
    // The third car's own best is 95 s. A projection of 90.5 s beats that and the 91 s of the
    // second car but not the 90 s of the first, so it ranks 2 and becomes the projected best time.
    TCompetitorInfo &car = LiveCompetitors[2];
    car.PriorCar = car.Number;
    car.GapOnTrack = 90500; // its rolling lap, and so its projection
    UpdateProjectedCrossing(car, 0);
    EXPECT_EQ(car.ProjectedLapTime, 90500);
    EXPECT_EQ(car.ProjectedRank, 2);
    EXPECT_EQ(car.ProjectedBestTime, 90500);
}

TEST_F(ProjectedCrossing, InOvalQualifyingTheCrossingRankComesFromTheLog)
{
    LiveSessionInfo.RunType = QStringLiteral("Q");
    Track.Oval = true;
    DbTable log = m_db->table(u"LineCrossingLog");
    const QString cars[] = {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("9")};
    const int qTimes[] = {300, 100, 200};
    for (int k = 0; k < 3; ++k) {
        log.insert({{QStringLiteral("SessionCode"), QStringLiteral("R1")},
                    {QStringLiteral("Number"), cars[k]},
                    {QStringLiteral("TimeLine"), QStringLiteral("T'1")},
                    {QStringLiteral("Lap"), 3},
                    {QStringLiteral("TrackStatus"), QStringLiteral("G")},
                    {QStringLiteral("QTimeToLine"), qTimes[k]}});
    }
    // Sorted by QTimeToLine the log reads car 5 (100), car 9 (200), car 1 (300), so car 9 is
    // second. Its rows are for lap 3, the one after its two completed laps.
    TCompetitorInfo &car = addCar(QStringLiteral("9"));
    car.Laps = 2;
    car.Telemetry.LastLine = QStringLiteral("T'1"); // a quote in a label is only a character
    UpdateProjectedCrossing(car, 0);
    EXPECT_EQ(car.ProjectedCrossingRank, 2);
    // Car 12 has no row in the log, which gives -1 rather than a rank.
    car.Number = QStringLiteral("12");
    UpdateProjectedCrossing(car, 0);
    EXPECT_EQ(car.ProjectedCrossingRank, -1);
}

} // namespace
