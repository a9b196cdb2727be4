/*
 * Checks how far a car's lap distance is carried forward after a timing line crossing, against
 * distances worked out by hand. The fixture lays out a small track and one car whose estimate was
 * timed 2 s before a clock that stays still, so a test changes a few fields, runs an estimate and
 * compares the result. Speed choice comes first, then the places where a car must stop, then
 * spacing between cars, the clearing of crossings and the store of estimates. An estimate moves
 * its entry in place, so tests with several cases set the starting state again between them.
 */
#include "maps/cars/CarPositionEstimator.h"

#include "common/DateTimeValue.h"
#include "common/Units.h"
#include "platform/Clock.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Date-time values count days, so milliseconds divided by this become a span that can be
// subtracted from now.
constexpr double DayMs = 86400000.0;

// A 2-mile track of four half-mile sections with a line at each section start, and a car running green
// 2 s after crossing into its second section.
class CarPositionEstimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        track.TrackLength = 2;
        for (int s = 0; s < 4; ++s) {
            TSectionData section;
            section.Name = QStringLiteral("S%1").arg(s + 1);
            section.Length = 0.5;
            section.StartDistance = s * MetresPerMile / 2;
            // LapDistance is where the section ends: section 1 runs from 804.67 to 1609.34 m, and
            // the line at the same index lies at its start.
            section.LapDistance = (s + 1) * MetresPerMile / 2;
            track.SectionList.append(section);
            TTimeLine line;
            line.Name = QStringLiteral("T%1").arg(s);
            line.LapDistance = s * MetresPerMile / 2;
            track.TimeLines.append(line);
        }
        session.TrackStatus = QStringLiteral("G");
        session.FlagStatus = QStringLiteral("G");
        session.RunType = QStringLiteral("R");
        // The input holds addresses, so what a test later writes to the track, session or laps
        // reaches the estimator without filling the input again.
        input.track = &track;
        input.referenceLap = &reference;
        input.idealLap = &ideal;
        input.session = &session;
        input.ScreenPointCount = input.TrackMapPointCount = 3219; // the lap spans 0 .. 3218 m
        now = ToDateTimeValue(clock.now());
        car = MakeCar(QStringLiteral("7"), 1, MetresPerMile / 2);
        car.LapList.setLength(3);
        // The car's own pace comes from the lap before the crossing lap, index 1 here: 804.67 m in
        // 20000 ms, or 80.47 m in 2 s.
        car.CrossingLap = 2;
        car.LapList[1].Sections.setLength(4);
        car.LapList[1].Sections[1].SectionTime = 20000;
        entry.EstimatedLapDistance = MetresPerMile / 2;
        entry.EstimateTime = now - 2000 / DayMs;
    }

    // The section number doubles as the index of the last line, because line n opens section n on
    // this track.
    static TCompetitorInfo MakeCar(const QString &number, int section, double lineDistance)
    {
        TCompetitorInfo c;
        c.CarNumber = number;
        c.Status = QStringLiteral("Active");
        c.Telemetry.CurrentSection = section;
        c.Telemetry.LastTimeLineIndex = section;
        c.Telemetry.LastLineDistance = lineDistance;
        return c;
    }

    // How far the car moves in the 2 s since its estimate was last timed.
    double moved()
    {
        // The estimate overwrites the entry and stamps it with the current time, so the old
        // distance must be read first and a second call would measure no elapsed time.
        const double before = entry.EstimatedLapDistance;
        CarPositionEstimator(input, clock).estimate(car, entry, 0);
        return entry.EstimatedLapDistance - before;
    }

    // Times are in milliseconds, and 0 stands for a section without a time, which sends the
    // estimator to another source.
    static void SetSectionTime(TLapTimes &lap, int section, int64_t time)
    {
        lap.Sections.setLength(4);
        lap.Sections[section].SectionTime = time;
    }

    ManualClock clock;
    double now = 0;
    TTrackData track;
    TLapTimes reference;
    TLapTimes ideal;
    TSessionInfo session;
    CarPositionInput input;
    TCompetitorInfo car;
    TCarEstimate entry;
};

// Miles per hour times metres per mile over 3600000 gives metres per millisecond, here taken over
// 2000 ms.
const double Caution2s = 50 * MetresPerMile / 3600000 * 2000; // 44.70 m

TEST_F(CarPositionEstimatorTest, OwnSectionTimeUnderGreen)
{
    EXPECT_NEAR(moved(), 80.47, 0.01);
    EXPECT_DOUBLE_EQ(entry.EstimateTime, now);
    EXPECT_DOUBLE_EQ(entry.DisplayLapDistance, entry.EstimatedLapDistance);
}

TEST_F(CarPositionEstimatorTest, SpeedByFlagAndLaps)
{
    struct Case
    {
        const char *name;
        const char *flag;
        const char *previous;
        int64_t referenceTime;
        int64_t idealTime;
        double expected;
    };
    // The sources give distances that can be told apart: own time 80.47 m, reference lap 64.37 m,
    // ideal lap 40.23 m, caution 44.70 m. The first two cases therefore also show that yellow
    // passes over both the own time and the reference lap.
    const Case cases[] = {
        {"yellow takes the ideal lap", "Y", "G", 25000, 40000, MetresPerMile / 2 / 40000 * 2000},
        {"yellow without laps: caution", "Y", "G", 25000, 0, Caution2s},
        {"white after green is green", "W", "G", 0, 0, 80.4672},
        {"white after yellow is not", "W", "Y", 0, 0, Caution2s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        session.TrackStatus = QString::fromLatin1(c.flag);
        // White is judged by this earlier flag: the same "W" gives green pace after "G" and
        // caution speed after "Y".
        session.FlagStatus = QString::fromLatin1(c.previous);
        SetSectionTime(reference, 1, c.referenceTime);
        SetSectionTime(ideal, 1, c.idealTime);
        EXPECT_NEAR(moved(), c.expected, 0.01);
    }
}

TEST_F(CarPositionEstimatorTest, ReferenceLapWhenTheCarHasNoOwnTime)
{
    // Without an own time the 25 s reference section sets the pace, 64.37 m in 2 s.
    car.LapList[1].Sections[1].SectionTime = 0;
    SetSectionTime(reference, 1, 25000);
    EXPECT_NEAR(moved(), MetresPerMile / 2 / 25000 * 2000, 0.01);
}

TEST_F(CarPositionEstimatorTest, LapStartRunsAtBestLapWhenTheLastWasSlow)
{
    car.Telemetry.CurrentSection = 0;
    car.Telemetry.LastTimeLineIndex = 0;
    entry.EstimatedLapDistance = 0;
    // Section 0 has no time, so the whole lap sets the pace: 3218.69 m in the best 100 s gives
    // 64.37 m, where the last lap's 150 s would give 42.92 m.
    car.FastTime = 100000;
    car.LapTime = 150000;
    EXPECT_NEAR(moved(), 2 * MetresPerMile / 100000 * 2000, 0.01);
}

TEST_F(CarPositionEstimatorTest, LimitsAndTelemetry)
{
    // 300 mph at most.
    car.LapList[1].Sections[1].SectionTime = 1000;
    // A 1 s section would carry the car 1609 m in 2 s; the limit cuts that to 268.22 m, well short
    // of the section end, so the speed limit alone decides the result.
    EXPECT_NEAR(moved(), 300 * MetresPerMile / 3600000 * 2000, 0.01);

    // A car not "Active" never runs faster than caution speed.
    SetUp();
    car.Status = QStringLiteral("Pitting");
    // The ideal time alone would give 160.93 m, so the expected 44.70 m can only come from the
    // cap.
    SetSectionTime(ideal, 1, 10000);
    EXPECT_NEAR(moved(), Caution2s, 0.01);

    // Telemetry 200 s old with a 100 s lap is fresh; 181 s old with a 40 s lap is not.
    SetUp();
    input.options.TelemetryCarSpeed = true;
    car.Telemetry.Speed = 30;
    car.LapTime = 100000;
    // The older sample passes and the newer one fails, so the permitted age has to grow with the
    // lap time. A fresh sample gives 26.82 m, a stale one falls back to the own pace.
    car.Telemetry.ArrivalTime = now - 200.0 / 86400;
    EXPECT_NEAR(moved(), 30 * MetresPerMile / 3600000 * 2000, 0.01);
    SetUp();
    input.options.TelemetryCarSpeed = true;
    car.Telemetry.Speed = 30;
    car.LapTime = 40000;
    car.Telemetry.ArrivalTime = now - 181.0 / 86400;
    EXPECT_NEAR(moved(), 80.47, 0.01);
}

TEST_F(CarPositionEstimatorTest, FirstTickOnlyStampsTheTime)
{
    // A zero time means the estimate was never timed, so there is no interval to turn into
    // distance.
    entry.EstimateTime = 0;
    EXPECT_DOUBLE_EQ(moved(), 0);
    EXPECT_DOUBLE_EQ(entry.EstimateTime, now);
}

TEST_F(CarPositionEstimatorTest, WaitsAtTheSectionEnd)
{
    // At 80.47 m per 2 s the car would reach 1680 m, beyond its section end at 1609.34 m.
    entry.EstimatedLapDistance = 1600;
    CarPositionEstimator(input, clock).estimate(car, entry, 0);
    EXPECT_DOUBLE_EQ(entry.EstimatedLapDistance, 1609); // the next line, in whole metres
    // Another estimate must neither creep over the line nor fall back from it.
    CarPositionEstimator(input, clock).estimate(car, entry, 0);
    EXPECT_DOUBLE_EQ(entry.EstimatedLapDistance, 1609);
}

TEST_F(CarPositionEstimatorTest, LostEstimateRestartsAtTheSectionStart)
{
    car.Telemetry.LastTimeLineIndex = -1;
    // NaN cannot be advanced, so the distance is first put back to the start of section 1 and the
    // 2 s of travel added there.
    entry.EstimatedLapDistance = std::nan("");
    CarPositionEstimator(input, clock).estimate(car, entry, 0);
    EXPECT_NEAR(entry.EstimatedLapDistance, MetresPerMile / 2 + 80.47, 0.01);
}

// A crossing can leave a car in a section its last line is not part of (a speed trap, a pit section): it
// then runs at its lap pace, bounded by the lap only.
TEST_F(CarPositionEstimatorTest, SectionTheLastLineIsNotInIsIgnored)
{
    // Section 3 starts at 2414 m while the last line is T1 at 804.67 m. The equal lap times give
    // 64.37 m whichever of them is used.
    car.Telemetry.CurrentSection = 3;
    car.FastTime = car.LapTime = 100000;
    EXPECT_NEAR(moved(), 2 * MetresPerMile / 100000 * 2000, 0.01);
}

TEST_F(CarPositionEstimatorTest, PitLaneHold)
{
    // Pit-in above pit-out: the lane spans the start/finish line.
    TTimeLine pitOut;
    pitOut.Name = QStringLiteral("PO");
    pitOut.LapDistance = 300;
    TTimeLine pitIn;
    pitIn.Name = QStringLiteral("PI");
    pitIn.LapDistance = 3000;
    // The list stays in order of distance, which puts pit-out at index 1 and pit-in at index 5.
    track.TimeLines = {track.TimeLines[0], pitOut, track.TimeLines[1], track.TimeLines[2],
                       track.TimeLines[3], pitIn};
    input.PitLaneEndIndex = 1;
    input.PitLaneStartIndex = 5;
    car.Status = QStringLiteral("In Pit");
    car.Telemetry.CurrentSection = -1;
    car.Telemetry.LastTimeLineIndex = 0;
    // The car is already past pit-out at 300 m, so the hold has to bring it back.
    entry.EstimatedLapDistance = 500;
    CarPositionEstimator(input, clock).estimate(car, entry, 0);
    EXPECT_DOUBLE_EQ(entry.EstimatedLapDistance, 300);

    // Pit-in below pit-out: a car between the two lines stops at pit-out.
    track.TimeLines[1].LapDistance = 1000;
    track.TimeLines[5].LapDistance = 1500;
    // The indexes are swapped to give the two lines their new roles, whatever their names say.
    input.PitLaneStartIndex = 1;
    input.PitLaneEndIndex = 5;
    car.Telemetry.LastTimeLineIndex = 1;
    entry.EstimatedLapDistance = 1600;
    // No time has passed, so the change from 1600 to 1500 m is the hold alone.
    entry.EstimateTime = now;
    CarPositionEstimator(input, clock).estimate(car, entry, 0);
    EXPECT_DOUBLE_EQ(entry.EstimatedLapDistance, 1500);
}

TEST_F(CarPositionEstimatorTest, ReplayPlacesByTimeInSection)
{
    input.replay = true;
    car.LapList[2].Sections.setLength(4);
    car.LapList[2].Sections[1].SectionTime = 20000;
    session.ElapsedSeconds = 100;
    // The crossing was 5 s before the elapsed 100 s, a quarter of the 20 s section, so the car is
    // drawn a quarter of the way along it. No earlier estimate is needed, hence the zero time
    // below.
    car.Telemetry.LastCrossingTime = 95000;
    entry.EstimateTime = 0;
    CarPositionEstimator(input, clock).estimate(car, entry, 0);
    EXPECT_NEAR(entry.DisplayLapDistance, MetresPerMile / 2 * 1.25, 1e-6);
    EXPECT_DOUBLE_EQ(entry.EstimateTime, now);
}

// Cars at the given distances in track order, none moving, with a 10 m spacing.
struct OrderCase
{
    const char *name;
    // The lists at, numbers and drawn run in parallel, one item per car.
    QList<double> at;
    QList<QString> numbers;
    bool freeFlow;
    const char *flag;
    QList<double> drawn;
};

TEST_F(CarPositionEstimatorTest, OrderAndSpacing)
{
    // Each limit is taken from the drawn place of the car ahead, so three cars at 500 go to 500,
    // 490 and 480. In the wrap case 3 - 10 = -7, and adding the 3218 m lap gives 3211.
    const OrderCase cases[] = {
        {"second held 10 m behind", {500, 500}, {"1", "2"}, false, "G", {500, 490}},
        {"limit wraps behind the line", {3, 3216, 3}, {"1", "2", "3"}, false, "G", {3, 3211, 3}},
        {"free flow passes under green", {500, 500}, {"1", "2"}, true, "G", {500, 500}},
        {"free flow holds under yellow", {500, 500}, {"1", "2"}, true, "Y", {500, 490}},
        {"the E car passes its limit on", {500, 500, 500}, {"1", "2E", "3"}, false, "G", {500, 490, 480}},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        input.options.Spacing = true;
        input.MinSpacing = 10;
        input.options.FreeFlow = c.freeFlow;
        session.TrackStatus = QString::fromLatin1(c.flag);
        ArrayOfCompetitors cars;
        TArrayOfScoreboard order;
        // Slot 0 is left unused and cars start at slot 1, so the count passed on is the size less
        // one, while Index still counts from 0.
        order.setLength(1);
        for (int i = 0; i < c.at.size(); ++i) {
            const int section = int(c.at[i] / (MetresPerMile / 2));
            TCompetitorInfo next = MakeCar(c.numbers[i], section, c.at[i]);
            // A new estimate is timed from the last crossing, so a crossing at this moment leaves
            // no travel to add.
            next.Telemetry.LastCrossingAt = now;
            cars.append(next);
            TScoreboard slot;
            slot.Index = i;
            order.append(slot);
        }
        CarEstimates estimates;
        CarPositionEstimator(input, clock).AssignCarPositions(order, order.size() - 1, cars, estimates);
        for (int i = 0; i < c.at.size(); ++i)
            EXPECT_DOUBLE_EQ(estimates.of(i, cars[i]).DisplayLapDistance, c.drawn[i]) << "car " << i;
    }
}

// Both sides are cleared, the car's last line time and the line's own latest time.
TEST_F(CarPositionEstimatorTest, UnstickCarsForgetsTheLatestCrossings)
{
    ArrayOfCompetitors cars;
    car.LastLineTime = 5000;
    cars.append(car);
    track.TimeLines[2].LastElapsedTime = 7000;
    UnstickCars(cars, track);
    EXPECT_EQ(cars[0].LastLineTime, 0);
    EXPECT_EQ(track.TimeLines[2].LastElapsedTime, 0);
}

TEST(CarEstimates, RestartsAtANewCrossing)
{
    CarEstimates estimates;
    TCompetitorInfo car;
    car.CarNumber = QStringLiteral("7");
    car.Telemetry.CurrentSection = 1;
    car.Telemetry.LastLineDistance = 800;
    car.Telemetry.LastCrossingAt = 100;
    // This refers to the kept estimate, so the 850 written through it is returned while the
    // crossing stays the same. A later crossing time discards it and starts from the new line
    // distance.
    TCarEstimate &entry = estimates.of(3, car);
    EXPECT_DOUBLE_EQ(entry.EstimatedLapDistance, 800);
    EXPECT_DOUBLE_EQ(entry.EstimateTime, 100);
    entry.EstimatedLapDistance = 850;
    EXPECT_DOUBLE_EQ(estimates.of(3, car).EstimatedLapDistance, 850);
    car.Telemetry.LastCrossingAt = 101;
    car.Telemetry.LastLineDistance = 1600;
    EXPECT_DOUBLE_EQ(estimates.of(3, car).EstimatedLapDistance, 1600);
    estimates.followView(true);
    EXPECT_EQ(estimates.size(), 0);
}

} // namespace
