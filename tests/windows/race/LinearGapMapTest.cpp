/*
 * Checks the calculations behind the linear gap map one at a time, without a window. ReferenceCar
 * picks the car the gaps are measured from, and ComputeTrackGaps fills a gap per car and the
 * range. AxisContext and AxisScale turn that range into pixels per time unit, which PlaceCars,
 * Ticks, EndLabels, BandRects and PostPitPosition then use. HitTest goes the other way, from a
 * click to a zone. Times are in milliseconds, and on the horizontal axis cars behind the reference
 * lie to the left.
 */
#include "windows/race/LinearGapMap.h"

#include <gtest/gtest.h>

namespace {

// Cars on track in slots 1.. of the order, each `gapMs` behind the one before, all last seen at one line.
struct Field
{
    ArrayOfCompetitors cars;
    // Slot 0 is a placeholder with index -1, so the car at index i of cars sits in slot i + 1,
    // which is also its TrackPosition.
    TArrayOfScoreboard order{TScoreboard{QString(), -1, 0}};
    TTrackData track;

    explicit Field(int count, qint32 gapMs = 2000)
    {
        track.TimeLines.setLength(2);
        track.TimeLines[1].Pit = true;
        for (int i = 0; i < count; ++i) {
            TCompetitorInfo car;
            car.Number = car.CarNumber = QString::number(i + 1);
            car.TrackPosition = i + 1;
            car.GapOnTrack = gapMs;
            car.Status = QStringLiteral("Active");
            car.Telemetry.LastTimeLineIndex = 0;
            car.Telemetry.LastCrossingTime = 600000;
            cars.append(car);
            order.append(TScoreboard{car.Number, i, 0});
        }
    }

    // The range goes in as well as out: it holds the caller's value if nothing is computed. The
    // reference is an index into cars, not a slot of the order.
    TrackGaps gaps(QList<double> &gaps, double &range, bool oneLap = true, int reference = 0)
    {
        return ComputeTrackGaps(order, cars, cars[reference], track, 1, oneLap, gaps, range);
    }
};

// A window 1000 by 400 with the axis inset by 10 pixels at its ends: the centre is at 500 with 490
// pixels to either side. The 30 is the distance by which close cars are stacked.
GapAxis wideAxis(bool leaderOnTop = false)
{
    return AxisContext(true, 1000, 400, 30, leaderOnTop);
}

} // namespace

TEST(LinearGapMapTest, TheReferenceCarIsTheLeaderOnTopTheTeamCarOrTheLeader)
{
    Field field(3);
    TCompetitorInfo noTeam;
    TArrayOfScoreboard noOrder{TScoreboard{QString(), -1, 0}};
    // The cars are there but the order holds just its placeholder, so there is no leader to fall
    // back on.
    EXPECT_EQ(ReferenceCar(false, QStringLiteral("R"), noOrder, field.cars, noTeam), nullptr);
    EXPECT_EQ(ReferenceCar(false, QStringLiteral("P"), field.order, field.cars, noTeam), &field.cars[0]);
    // A copy of the third car, so the address comparisons prove that the team argument itself is
    // returned and not the matching entry in cars.
    TCompetitorInfo team = field.cars[2];
    EXPECT_EQ(ReferenceCar(false, QStringLiteral("R"), field.order, field.cars, team), &team);
    EXPECT_EQ(ReferenceCar(true, QStringLiteral("P"), field.order, field.cars, team), &team);
    EXPECT_EQ(ReferenceCar(true, QStringLiteral("R"), field.order, field.cars, team), &field.cars[0]);
}

TEST(LinearGapMapTest, GapsAddUpRoundTheLapBehindTheReferenceCar)
{
    Field field(10);
    QList<double> gaps;
    double range = 1000;
    const TrackGaps lap = field.gaps(gaps, range);
    EXPECT_TRUE(lap.computed);
    // The lap is the sum of all ten gaps, 10 x 2000. It includes the reference car's own gap to
    // the last car, which closes the circle, while that car's entry in gaps stays 0.
    EXPECT_EQ(lap.lap, 20000);
    EXPECT_EQ(range, 20000);
    EXPECT_EQ(gaps[0], 0);
    EXPECT_EQ(gaps[1], 2000);
    EXPECT_EQ(gaps[9], 18000);

    double halfRange = 1000;
    field.gaps(gaps, halfRange, false);
    EXPECT_EQ(halfRange, 10000);
    Field close(10, 150); // a lap of 1.5 s: half of it is below the one-second minimum
    double minimum = 1000;
    close.gaps(gaps, minimum, false);
    EXPECT_EQ(minimum, 1000);
}

TEST(LinearGapMapTest, PitLineNoLineAndStaleCars)
{
    Field field(5);
    field.cars[1].Telemetry.LastTimeLineIndex = 1;             // on the pit line
    field.cars[2].Telemetry.LastTimeLineIndex = -1;            // no line yet
    field.cars[4].Telemetry.LastCrossingTime = 600000 - 60001; // over a minute older than the reference's
    QList<double> gaps;
    double range = 1000;
    field.gaps(gaps, range);
    EXPECT_EQ(gaps[1], 0);
    EXPECT_EQ(gaps[2], 0);
    // Cars 1 and 2 add nothing to the sum, so the next car has its own 2000 and not 6000.
    EXPECT_EQ(gaps[3], 2000);
    EXPECT_EQ(gaps[4], 2000); // the gap of the car ahead

    // A reference car without a place in the order leaves every gap and the range alone.
    field.cars[0].TrackPosition = 0;
    // Sevens are a value the calculation would not produce, so any write to the list would show.
    gaps = {7, 7, 7, 7, 7};
    range = 1000;
    EXPECT_FALSE(field.gaps(gaps, range).computed);
    EXPECT_EQ(gaps, QList<double>({7, 7, 7, 7, 7}));
    EXPECT_EQ(range, 1000);
}

TEST(LinearGapMapTest, OneLapDrawsEachCarAndItsWrappedCopy)
{
    Field field(3);
    field.cars[2].Status = QStringLiteral("IN PIT");
    const GapAxis axis = wideAxis();
    const double range = 20000;
    const AxisScaling scaling = AxisScale(axis, range, 0, 1, false, false);
    // The scale is 0.0245 pixels per millisecond. 5 s is 122.5 pixels, rounded to 123. The wrapped
    // copy stands 15 s ahead, so the two drawings of a car are 490 pixels apart, which HitTest
    // relies on.
    EXPECT_DOUBLE_EQ(scaling.scale, 490.0 / 20000);
    const QList<double> gaps{0, 5000, 0};
    PlacementOptions options;
    options.oneLap = true;
    options.referenceNumber = QStringLiteral("1");
    const QList<CarPlacement> placed =
        PlaceCars(axis, field.order, field.cars, gaps, range, scaling.scale, options);
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(placed[0].at, QPoint(500, axis.axisLine));
    EXPECT_FALSE(placed[0].copy);           // the reference car
    EXPECT_EQ(placed[1].at.x(), 500 - 123); // 5 s behind
    ASSERT_TRUE(placed[1].copy);
    EXPECT_EQ(placed[1].copy->x(), axis.axisEnd - 123); // and Range - 5 s ahead
    // The car in the pit lane is drawn once, in the pit row from the reference line.
    EXPECT_FALSE(placed[2].copy);
    EXPECT_EQ(placed[2].at, QPoint(500, axis.crossHi));
}

TEST(LinearGapMapTest, HalfLapLeavesCarsOffTheAxisOut)
{
    Field field(2);
    const GapAxis axis = wideAxis();
    // The 2 narrows the view to 2 s a side, where 0 shows the whole range. The scale becomes 490 /
    // 2000 = 0.245, so a car 5 s behind would lie 1225 pixels out, far past the 490 available. It
    // keeps its entry in the list with drawn false.
    const AxisScaling scaling = AxisScale(axis, 10000, 2, 1, false, false); // +-2 s shown
    const QList<CarPlacement> placed =
        PlaceCars(axis, field.order, field.cars, {0, 5000}, 10000, scaling.scale, PlacementOptions{});
    EXPECT_TRUE(placed[0].drawn);
    EXPECT_FALSE(placed[1].drawn);
}

TEST(LinearGapMapTest, CloseCarsStackAwayFromTheAxis)
{
    Field field(3);
    const GapAxis axis = wideAxis();
    const double scale = AxisScale(axis, 20000, 0, 1, false, false).scale;
    // 100 ms is about 2.5 pixels here, so all three markers would overlap on the axis line.
    const QList<CarPlacement> placed =
        PlaceCars(axis, field.order, field.cars, {0, 100, 200}, 20000, scale, PlacementOptions{});
    EXPECT_EQ(placed[0].at.y(), axis.axisLine);
    EXPECT_EQ(placed[1].at.y(), axis.axisLine - 30);
    EXPECT_EQ(placed[2].at.y(), axis.axisLine - 60);
}

TEST(LinearGapMapTest, LeaderOnTopPutsTheLeaderAtTheEndLabelledZero)
{
    const GapAxis axis = wideAxis(true);
    // With the leader at one end, the full 980 pixels serve the cars behind, so the scale is
    // double that of the centred axis.
    EXPECT_EQ(axis.centre, 990);
    const AxisScaling scaling = AxisScale(axis, 20000, 0, 1, true, false);
    EXPECT_DOUBLE_EQ(scaling.scale, 980.0 / 20000);
    const QList<EndLabel> labels = EndLabels(axis, scaling.scale, 1, true);
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0].text, u"-10s");
    EXPECT_EQ(labels[1].text, u"0");
    EXPECT_EQ(labels[1].at, QPoint(990, axis.crossHi));

    const GapAxis vertical = AxisContext(false, 397, 1120, 30, true);
    // On a vertical axis the leader's end is the top, at 10, not the far end as on the horizontal
    // one; the zero label still comes second in the list.
    EXPECT_EQ(vertical.centre, 10);
    EXPECT_EQ(EndLabels(vertical, AxisScale(vertical, 20000, 0, 1, true, false).scale, 1, true)[1].text,
              u"0");
}

TEST(LinearGapMapTest, TicksSwitchToFiveSecondsOnALongAxis)
{
    const GapAxis axis = wideAxis();
    const AxisScaling fine = AxisScale(axis, 20000, 0, 1, false, false);
    EXPECT_EQ(fine.tickStep, 1);
    const QList<TickMark> seconds = Ticks(axis, 20000, fine, 1);
    // Twenty seconds to either side. The marks come in pairs, so the pair for t seconds starts at
    // index 2 x (t - 1): 6 for 4 s, 8 for 5 s.
    ASSERT_EQ(seconds.size(), 40);
    EXPECT_FALSE(seconds[6].isLong); // 4 s
    EXPECT_TRUE(seconds[8].isLong);  // 5 s

    const AxisScaling coarse = AxisScale(axis, 49000, 0, 1, false, false); // 0.01 px per tick
    EXPECT_EQ(coarse.tickStep, 5);
    const QList<TickMark> fives = Ticks(axis, 49000, coarse, 1);
    // At 0.01 pixels per millisecond a side holds 49 s, which is nine whole steps of 5 s, and the
    // long marks move from 5 s to 10 s.
    ASSERT_EQ(fives.size(), 18);
    EXPECT_FALSE(fives[0].isLong); // 5 s
    EXPECT_TRUE(fives[2].isLong);  // 10 s

    // Without a scale there is nothing to mark or label.
    EXPECT_TRUE(Ticks(axis, 20000, AxisScaling{}, 1).isEmpty());
    EXPECT_TRUE(EndLabels(axis, 0, 1, false).isEmpty());
}

TEST(LinearGapMapTest, ABandOverTheAxisEndsWrapsIntoTwoRectangles)
{
    const GapAxis axis = wideAxis();
    const double scale = AxisScale(axis, 20000, 0, 1, false, false).scale;
    const QList<QRect> normal = BandRects(axis, 20000, scale, false, 2000, 4000);
    ASSERT_EQ(normal.size(), 1);
    // 2 s and 4 s behind are 49 and 98 pixels left of the centre; the larger gap gives the left
    // edge.
    EXPECT_EQ(normal[0], QRect(QPoint(500 - 98, 0), QPoint(500 - 49, axis.axisLine)));
    // 18 s to 22 s: the end comes back round to -18 s.
    const QList<QRect> wrapped = BandRects(axis, 20000, scale, false, 18000, 22000);
    ASSERT_EQ(wrapped.size(), 2);
    // The outer edges are those of the window, 0 and 999, not the axis ends at 10 and 990, so the
    // band leaves no strip bare.
    EXPECT_EQ(wrapped[0].left(), 0);
    EXPECT_EQ(wrapped[1].right(), 999);
}

TEST(LinearGapMapTest, PostPitLinesComeBackIntoTheSpan)
{
    const GapAxis axis = wideAxis();
    const double scale = AxisScale(axis, 20000, 0, 1, false, false).scale;
    // The axis spans 40 s, 20 s to either side, so 30 s behind less 40 s is 10 s ahead: 10000 x
    // 0.0245 = 245 pixels to the right.
    EXPECT_EQ(PostPitPosition(axis, 30000, 20000, scale), 500 + 245); // 30 s behind is 10 s ahead
    EXPECT_EQ(PostPitPosition(axis, 4000, 20000, scale), 500 - 98);
}

// The second try finds the wrapped copy of a one-lap map, drawn half the axis length away from the
// car's zone. The last argument turns it on.
TEST(LinearGapMapTest, AClickMissingEveryZoneIsTriedHalfAWindowOver)
{
    QList<THitZone> zones(2);
    zones[0].Zone = QRect(QPoint(100, 90), QPoint(110, 110));
    zones[1].Zone = QRect(QPoint(700, 90), QPoint(710, 110));
    EXPECT_EQ(HitTest(zones, 110, 110, 1000, 400, true), 0); // edges included
    // 215 + 490 = 705, inside the second zone. The next click gives 600 - 490 = 110, the last
    // column of the first zone.
    EXPECT_EQ(HitTest(zones, 215, 100, 1000, 400, true), 1); // left half: + 490
    EXPECT_EQ(HitTest(zones, 600, 100, 1000, 400, true), 0); // right half: - 490
    EXPECT_EQ(HitTest(zones, 600, 100, 1000, 400, false), -1);
    // The shifted click misses too, because row 300 is below both zones.
    EXPECT_EQ(HitTest(zones, 300, 300, 1000, 400, true), -1);
}
