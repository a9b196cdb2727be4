/*
 * Checks the conversion between map units and screen pixels, the fitting of a track outline to a
 * window or page, and the circle that stands in for a track without an outline. ScaleMapToWindow
 * sets scale and offsets in the transform it is given and returns the converted track and pit
 * points, so tests look at both. The circle tests check the generated points and the reading of a
 * typed length.
 */
#include "maps/MapGeometry.h"

#include "common/Units.h"
#include "maps/CircleTrack.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

TTrackArray point(double x, double y)
{
    TTrackArray p;
    p.X = x;
    p.Y = y;
    return p;
}

// A 400 x 200 rectangle of map units starting at its lower left corner.
QList<TTrackArray> rectangle()
{
    // The last point stops one unit short of the first, so the outline is not closed by a repeated
    // point.
    return {point(0, 0), point(400, 0), point(400, 200), point(0, 200), point(0, 1)};
}

TEST(MapGeometry, AngleZeroScalesAndShiftsOnly)
{
    MapTransform transform;
    transform.MapScale = 2;
    transform.MapOffsetX = 10;
    transform.MapOffsetY = -300;
    transform.pivot = QPoint(0, 0);
    // With this transform x becomes 2x + 10 and y becomes 300 - 2y, so (100, 50) lands on (210,
    // 200).
    const struct
    {
        TTrackArray map;
        QPoint screen;
    } cases[] = {
        {point(0, 0), {10, 300}},
        {point(100, 0), {210, 300}},
        {point(100, 50), {210, 200}}, // y points up on the map, down on the screen
        {point(-20.4, 10.6), {-30, 278}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(transform.MapToScreen(c.map), c.screen) << c.map.X << "," << c.map.Y;
}

TEST(MapGeometry, AngleNinetyTurnsEastIntoDownOnTheScreen)
{
    MapTransform transform;
    transform.Angle = 90;
    transform.MapScale = 2;
    transform.pivot = QPoint(30, 40);
    const QPoint first = transform.MapToScreen(point(30, 40));
    const QPoint east = transform.MapToScreen(point(130, 40));
    EXPECT_EQ(east.x(), first.x());
    // 100 units east at scale 2 are 200 pixels, all of them downwards.
    EXPECT_EQ(east.y(), first.y() + 200);
}

TEST(MapGeometry, ScreenFitCentresTheTurnedOutlineLessTwoAndAHalfPercent)
{
    MapTransform transform;
    const MapScreenLists lists = ScaleMapToWindow(transform, rectangle(), {}, 1000, 600, {});
    // The smaller scale wins so that both directions fit: 950 * 0.9 / 400 = 2.1375 for the width
    // against 550 * 0.85 / 200 = 2.3375 for the height.
    EXPECT_DOUBLE_EQ(transform.MapScale, std::min(950 * 0.9 / 400, 550 * 0.85 / 200));
    // The outline is 855 pixels wide, leaving 145; the whole-number half is 72, and less 25 the
    // left edge is at 47.
    const int left = (int(std::nearbyint(1000 - 400 * transform.MapScale)) / 2) - 25;
    ASSERT_EQ(lists.TrackScreenPoints.size(), 5);
    EXPECT_EQ(lists.TrackScreenPoints[0].x(), left);
    EXPECT_EQ(lists.TrackScreenPoints[3].x(), left);
    // The top edge: centred, then 2.5 % of the height further down (the offset is added before the flip).
    const int top = (int(std::nearbyint(600 - 200 * transform.MapScale)) / 2) + 15;
    EXPECT_EQ(lists.TrackScreenPoints[2].y(), top);
}

TEST(MapGeometry, PageFitLeavesRoomForTwoLinesOfText)
{
    MapTransform transform;
    MapFitOptions page;
    page.printing = true;
    page.pageTextHeight = 40;
    ScaleMapToWindow(transform, rectangle(), {}, 1000, 600, page);
    // Two lines of 40 come off the height. The width decides again: 2.25 against 2.34.
    EXPECT_DOUBLE_EQ(transform.MapScale, std::min(1000 * 0.9 / 400, (600 - 80) * 0.9 / 200));
}

TEST(MapGeometry, ScreenToMapReturnsTheMapPointWithinOneUnit)
{
    const QList<TTrackArray> outline{point(120, -40), point(900, 300), point(-250, 700)};
    // Angles off the right angle catch an inverse that mixes up the axes or the direction of
    // turning, which 0 and 180 alone could miss.
    for (const double angle : {0.0, 33.0, 90.0, 180.0, 271.5}) {
        MapTransform transform;
        transform.Angle = angle;
        ScaleMapToWindow(transform, outline, {}, 800, 500, {});
        ASSERT_GT(transform.MapScale, 0);
        for (const QPoint map : {QPoint(120, -40), QPoint(400, 250), QPoint(-200, 650), QPoint(0, 0)}) {
            const QPoint back = transform.ScreenToMap(transform.PointToScreen(map));
            // One pixel of rounding is 1 / scale map units.
            const double tolerance = 1 + 1 / transform.MapScale;
            EXPECT_LE(std::abs(back.x() - map.x()), tolerance) << angle << " " << map.x() << "," << map.y();
            EXPECT_LE(std::abs(back.y() - map.y()), tolerance) << angle << " " << map.x() << "," << map.y();
        }
    }
}

TEST(MapGeometry, AutoResizeOffKeepsScaleAndOffsetsAndRebuildsTheLists)
{
    MapTransform transform;
    transform.MapScale = 0.5;
    transform.MapOffsetX = 7;
    transform.MapOffsetY = -90;
    MapFitOptions options;
    options.autoResize = false;
    const MapScreenLists lists = ScaleMapToWindow(transform, rectangle(), rectangle(), 1000, 600, options);
    EXPECT_EQ(transform.MapScale, 0.5);
    EXPECT_EQ(transform.MapOffsetX, 7);
    EXPECT_EQ(transform.MapOffsetY, -90);
    // The kept values place (400, 0) at 400 * 0.5 + 7 = 207 and 90 - 0 = 90.
    EXPECT_EQ(lists.TrackScreenPoints[1], QPoint(207, 90));
    EXPECT_EQ(lists.PitScreenPoints.size(), 5);
}

TEST(MapGeometry, ReversedCircleStartsAtItsLastPoint)
{
    // The length is given in miles; 500 metres make 500 points.
    const CircleOutline circle = CircleTrack(500 / MetresPerMile);
    ASSERT_EQ(circle.track.size(), 500);
    MapTransform forward;
    const MapScreenLists ahead = ScaleMapToWindow(forward, circle.track, circle.pit, 600, 600, {});
    MapTransform backward;
    MapFitOptions reversed;
    reversed.reversed = true;
    const MapScreenLists back = ScaleMapToWindow(backward, circle.track, circle.pit, 600, 600, reversed);
    EXPECT_EQ(back.TrackScreenPoints.first(), ahead.TrackScreenPoints.last());
    EXPECT_EQ(back.TrackScreenPoints.last(), ahead.TrackScreenPoints.first());
    EXPECT_EQ(back.PitScreenPoints.first(), ahead.PitScreenPoints.last());
}

// Unfitted windows and tracks without an outline must not divide by zero or allocate without bound.
TEST(MapGeometry, EmptyOutlineZeroScaleAndBrokenLengthsAreHarmless)
{
    MapTransform transform;
    const MapScreenLists lists = ScaleMapToWindow(transform, {}, {}, 400, 300, {});
    EXPECT_TRUE(lists.TrackScreenPoints.isEmpty());
    // Without points there is nothing to fit, so the scale keeps its initial 1.
    EXPECT_EQ(transform.MapScale, 1);
    transform.pivot = QPoint(12, -3);
    transform.MapScale = 0;
    // At scale 0 the way back cannot be computed, and the pivot is the answer.
    EXPECT_EQ(transform.ScreenToMap(QPoint(100, 100)), QPoint(12, -3));
    // A straight line has no height to fit: the scale stays.
    MapTransform line;
    line.MapScale = 3;
    ScaleMapToWindow(line, {point(0, 0), point(100, 0)}, {}, 400, 300, {});
    EXPECT_EQ(line.MapScale, 3);
    EXPECT_TRUE(CircleTrack(std::numeric_limits<double>::quiet_NaN()).track.isEmpty());
    EXPECT_TRUE(CircleTrack(-5).track.isEmpty());
    // The number of points grows with the length, so it is capped at 200000.
    EXPECT_EQ(CircleTrack(1e12).track.size(), 200000);
}

} // namespace

namespace {

TEST(CircleTrack, OnePointPerMetreAndAPitLaneOfFourFifthsTheRadius)
{
    const CircleOutline circle = CircleTrack(2.5);
    // 2.5 miles are 4023.36 m, cut to 4023 points.
    ASSERT_EQ(circle.track.size(), 4023);
    ASSERT_EQ(circle.pit.size(), 4023);
    const double radius = 2.5 * MetresPerMile / (2 * std::numbers::pi);
    EXPECT_NEAR(circle.track[0].X, -radius, 1e-9);
    EXPECT_NEAR(circle.track[0].Y, 0, 1e-9);
    for (int i : {0, 1000, 4022}) {
        EXPECT_NEAR(std::hypot(circle.track[i].X, circle.track[i].Y), radius, 1e-6);
        EXPECT_NEAR(std::hypot(circle.pit[i].X, circle.pit[i].Y), 0.8 * radius, 1e-6);
        // Pit points carry the distance along the track, not along their own shorter circle, so a
        // pit point and a track point of the same index match.
        EXPECT_EQ(circle.pit[i].LapDistance, i);
    }
    // A quarter lap on, the circle has turned clockwise to the top.
    EXPECT_GT(circle.track[1006].Y, radius * 0.99);
}

TEST(CircleTrack, LengthAnswerInMilesOrKilometresAndOneMileForNonsense)
{
    EXPECT_DOUBLE_EQ(CircleTrackLengthAnswer(QStringLiteral("2.5"), false), 2.5);
    // A metric answer is in kilometres and is converted: 4.02336 / 1.609344 = 2.5 miles.
    EXPECT_DOUBLE_EQ(CircleTrackLengthAnswer(QStringLiteral("4.02336"), true), 4.02336 / 1.609344);
    for (const char *nonsense : {"abc", "-3", "0", ""})
        EXPECT_DOUBLE_EQ(CircleTrackLengthAnswer(QLatin1String(nonsense), false), 1.0) << nonsense;
}

} // namespace
