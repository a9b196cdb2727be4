/*
 * Works out what the mouse does on a map: picking a timeline label, snapping or dragging the map,
 * and converting between window points and longitude and latitude. Picking takes two steps, since
 * TimelineAnchors gives one entry per timeline and FindNearestTimeline returns an index into that
 * same list. The globe conversions share one check of the calibration and measure from the
 * start/finish point on the screen.
 */
#include "maps/window/MapMouse.h"

#include "common/PointRotation.h"

#include <cmath>
#include <numbers>

QList<std::optional<QPoint>> TimelineAnchors(const DynArray<TTimeLine> &timelines,
                                             const QList<QPoint> &screenPoints, double mapLength,
                                             const MapTransform &transform)
{
    QList<std::optional<QPoint>> anchors;
    anchors.reserve(timelines.size());
    for (const TTimeLine &line : timelines) {
        // The rounded distance is an index into screenPoints, so it is checked after rounding:
        // with 100 points, 99.6 rounds to 100 and is refused.
        const double distance = line.LapDistance;
        const bool onMap = distance > -1 && distance < mapLength && std::isfinite(distance) &&
                           std::lround(distance) < screenPoints.size();
        if (!onMap) {
            // An empty entry keeps the list in step with the timelines, so that an index found in
            // it still names the right one.
            anchors.append(std::nullopt);
            continue;
        }
        const QPoint stored(line.TempLocation_X, line.TempLocation_Y);
        anchors.append(stored.isNull() ? screenPoints[std::lround(distance)]
                                       : transform.PointToScreen(stored));
    }
    return anchors;
}

int FindNearestTimeline(const QList<std::optional<QPoint>> &anchors, QPoint point)
{
    // The box around the point widens a pixel at a time, so an anchor 7 pixels off beats one 12
    // off. Anchors that are both within 5 pixels tie, and the lower index wins.
    for (int tolerance = 5; tolerance <= 19; ++tolerance)
        for (qsizetype j = 0; j < anchors.size(); ++j) {
            const std::optional<QPoint> &anchor = anchors[j];
            if (anchor && std::abs(point.x() - anchor->x()) <= tolerance &&
                std::abs(point.y() - anchor->y()) <= tolerance)
                return int(j);
        }
    return -1;
}

double SnapAngle(double angle)
{
    // An angle already on a step moves on to the following one: 45 gives 90, 50 gives 90, and 330
    // gives 360, which the remainder turns into 0.
    const long long snapped = (static_cast<long long>(angle) / 45) * 45 + 45;
    return double(snapped % 360);
}

MapDrag DragChange(int dx, int dy, Qt::KeyboardModifiers modifiers, bool autoResize)
{
    MapDrag drag;
    // The modifiers are tested separately, so held together their changes add up in one result.
    // With Ctrl, a drag of (10, -20) turns the map by -3 degrees.
    if (modifiers & Qt::ControlModifier) {
        drag.angle = (dy - dx) / 10.0;
        drag.refit = true;
        drag.redraw = true;
    }
    if ((modifiers & Qt::ShiftModifier) && !autoResize) {
        drag.scale = (dy - dx) / 1000.0;
        drag.refit = true;
    }
    if ((modifiers & Qt::AltModifier) && !autoResize) {
        drag.offsetX = dx;
        drag.offsetY = -dy;
        drag.refit = true;
    }
    return drag;
}

namespace {

// The start/finish point on the screen; none without a calibration to divide by.
std::optional<QPoint> startFinish(const GpsCalibration &calibration)
{
    // The three scales are divisors in positionOf, and the index must lie within screenPoints
    // before it is used.
    if (calibration.MapScale == 0 || calibration.LongitudeScale == 0 || calibration.LatitudeScale == 0 ||
        calibration.TrackMapStartIndex < 0 ||
        calibration.TrackMapStartIndex >= calibration.screenPoints.size())
        return std::nullopt;
    return calibration.screenPoints[calibration.TrackMapStartIndex];
}

GpsPosition positionOf(QPointF point, QPoint start, const GpsCalibration &calibration)
{
    // Latitude is subtracted because window y grows downwards while latitude grows northwards.
    return {
        (point.x() - start.x()) / calibration.LongitudeScale / calibration.MapScale + calibration.SFLongitude,
        calibration.SFLatitude - (point.y() - start.y()) / calibration.LatitudeScale / calibration.MapScale};
}

} // namespace

std::optional<GpsPosition> GpsReadout(QPoint point, const GpsCalibration &calibration)
{
    const std::optional<QPoint> start = startFinish(calibration);
    if (!start)
        return std::nullopt;
    const double turn = calibration.Angle * std::numbers::pi / 180 - calibration.RotationAdjustment;
    return positionOf(RotatePointXY(point.x(), point.y(), turn, start->x(), start->y()), *start, calibration);
}

std::optional<GpsPosition> GpsOfLabel(QPoint centre, const GpsCalibration &calibration)
{
    const std::optional<QPoint> start = startFinish(calibration);
    if (!start)
        return std::nullopt;
    return positionOf(centre, *start, calibration);
}

std::optional<QPoint> LabelPointOfGps(const GpsPosition &position, const GpsCalibration &calibration)
{
    const std::optional<QPoint> start = startFinish(calibration);
    if (!start)
        return std::nullopt;
    // The offsets of positionOf multiplied back. Fractions of a pixel are cut off towards the
    // start/finish point.
    const double x = std::trunc((position.longitude - calibration.SFLongitude) * calibration.LongitudeScale *
                                calibration.MapScale);
    const double y = std::trunc((calibration.SFLatitude - position.latitude) * calibration.LatitudeScale *
                                calibration.MapScale);
    // A position far off the map would not fit the window's coordinates.
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6)
        return std::nullopt;
    return QPoint(int(x) + start->x(), int(y) + start->y());
}
