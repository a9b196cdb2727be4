/*
 * Checks the arithmetic behind mouse actions on the map, without a window: picking a timeline
 * label, snapping and dragging the view, and converting between pixels and GPS positions. Picking
 * takes two steps, first anchors from the timelines and then the nearest anchor to the pointer.
 * The GPS functions share one calibration and give nullopt when it cannot be used.
 */
#include "maps/window/MapMouse.h"

#include <gtest/gtest.h>

namespace {

TTimeLine timeline(double distance, QPoint stored = {})
{
    TTimeLine line;
    line.LapDistance = distance;
    line.TempLocation_X = stored.x();
    line.TempLocation_Y = stored.y();
    return line;
}

TEST(MapMouse, TimelineLabelsArePickedWithinAGrowingTolerance)
{
    QList<QPoint> screen;
    // The index is the distance along the map, so distance 40 lies at (40,50). There are 100
    // points, so only the map length of 80 rules out the line at 90.
    for (int d = 0; d < 100; ++d)
        screen.append(QPoint(d, 50));
    DynArray<TTimeLine> lines;
    lines.append(timeline(-1));
    lines.append(timeline(150));
    lines.append(timeline(90)); // beyond the map's length of 80
    lines.append(timeline(40));
    lines.append(timeline(10, QPoint(3, 4)));
    MapTransform transform;
    // Lines without a place keep an empty entry, so an anchor's index is also its line's index. A
    // stored location takes precedence over the distance and goes through the transform.
    const QList<std::optional<QPoint>> anchors = TimelineAnchors(lines, screen, 80, transform);
    ASSERT_EQ(anchors.size(), 5);
    for (int j : {0, 1, 2})
        EXPECT_FALSE(anchors[j]) << j;
    EXPECT_EQ(anchors[3], QPoint(40, 50));
    EXPECT_EQ(anchors[4], transform.PointToScreen(QPoint(3, 4)));

    // 12 pixels from the anchor at (40,50) is within reach; 20 pixels, in the next check, is not.
    EXPECT_EQ(FindNearestTimeline(anchors, QPoint(52, 50)), 3);
    EXPECT_EQ(FindNearestTimeline(anchors, QPoint(40, 70)), -1);
    // The nearer of two within reach wins, however they are listed.
    EXPECT_EQ(FindNearestTimeline({QPoint(0, 0), QPoint(10, 0)}, QPoint(8, 0)), 1);
    EXPECT_EQ(FindNearestTimeline({}, QPoint(8, 0)), -1);
}

TEST(MapMouse, DoubleClickSnapsTo45Degrees)
{
    // The results fit angle / 45 cut toward zero, plus one, times 45: 100 gives 3 * 45 = 135, 350
    // gives 360 and so 0, and -100 gives -45. An angle already on a step moves on to the next.
    for (const auto &[angle, snapped] : {std::pair{100.0, 135.0}, {350.0, 0.0}, {0.0, 45.0}, {-100.0, -45.0}})
        EXPECT_EQ(SnapAngle(angle), snapped) << angle;
}

TEST(MapMouse, DragsTurnAlwaysAndZoomOrMoveOnlyWithoutAutoResize)
{
    const MapDrag turn = DragChange(20, 0, Qt::ControlModifier, true);
    // A tenth of a degree per pixel, against the drag's sign.
    EXPECT_DOUBLE_EQ(turn.angle, -2.0);
    EXPECT_TRUE(turn.redraw);
    for (Qt::KeyboardModifier key : {Qt::ShiftModifier, Qt::AltModifier}) {
        const MapDrag none = DragChange(20, 10, key, true);
        EXPECT_FALSE(none.refit);
        EXPECT_EQ(none.scale, 0);
        EXPECT_EQ(none.offsetX, 0);
    }
    EXPECT_DOUBLE_EQ(DragChange(20, 10, Qt::ShiftModifier, false).scale, -0.01);
    const MapDrag move = DragChange(20, 10, Qt::AltModifier, false);
    EXPECT_EQ(move.offsetX, 20);
    // The vertical offset runs opposite to the screen's y, which grows downward.
    EXPECT_EQ(move.offsetY, -10);
    EXPECT_FALSE(DragChange(20, 10, Qt::NoModifier, false).refit);
}

TEST(MapMouse, GpsPositionsNeedACalibration)
{
    GpsCalibration calibration;
    calibration.SFLatitude = 40;
    calibration.SFLongitude = -86;
    calibration.LatitudeScale = 111000;
    calibration.LongitudeScale = 85000;
    calibration.MapScale = 0.5;
    calibration.screenPoints = {QPoint(100, 100)};
    // 425 pixels / 0.5 is 850, and 850 / 85000 is 0.01 degrees, so -86 becomes -85.99.
    const std::optional<GpsPosition> east = GpsReadout(QPoint(100 + 425, 100), calibration);
    ASSERT_TRUE(east);
    EXPECT_NEAR(east->longitude, -85.99, 1e-9);
    EXPECT_NEAR(east->latitude, 40, 1e-9);
    // With the map turned a quarter, the same pixel lies due north or south of the line.
    calibration.Angle = 90;
    const std::optional<GpsPosition> turned = GpsReadout(QPoint(100 + 425, 100), calibration);
    ASSERT_TRUE(turned);
    EXPECT_NEAR(turned->longitude, -86, 1e-9);
    EXPECT_NEAR(std::abs(turned->latitude - 40), 425 / 111000.0 / 0.5, 1e-9);

    const std::optional<GpsPosition> label = GpsOfLabel(QPoint(150, 80), calibration);
    ASSERT_TRUE(label);
    const std::optional<QPoint> back = LabelPointOfGps(*label, calibration);
    ASSERT_TRUE(back);
    EXPECT_LE((*back - QPoint(150, 80)).manhattanLength(), 1); // the way back truncates

    for (double GpsCalibration::*field :
         {&GpsCalibration::MapScale, &GpsCalibration::LatitudeScale, &GpsCalibration::LongitudeScale}) {
        // A fresh copy each round, so exactly one of the three scales is zero and each must be
        // refused on its own.
        GpsCalibration broken = calibration;
        broken.*field = 0;
        EXPECT_FALSE(GpsReadout(QPoint(1, 1), broken));
        EXPECT_FALSE(GpsOfLabel(QPoint(1, 1), broken));
        EXPECT_FALSE(LabelPointOfGps({-86, 40}, broken));
    }
}

} // namespace
