/*
 * Turns a GPS position into a window point by scaling its offset from the start/finish line to
 * pixels and rotating it about that line's outline point.
 */
#include "maps/cars/GpsPlacement.h"

#include "common/PointRotation.h"

#include <QtMath>
#include <cmath>

bool GpsCalibration::valid() const
{
    const auto inside = [](double scale) { return scale > 1000 && scale < 200000; };
    return SFLongitude != 0 && SFLatitude != 0 && inside(LatitudeScale) && inside(LongitudeScale) &&
           TrackMapStartIndex >= 0 && TrackMapStartIndex < screenPoints.size();
}

QPoint GpsCalibration::toScreen(double latitude, double longitude) const
{
    const QPoint origin = screenPoints[TrackMapStartIndex];
    const int x = int(std::trunc((longitude - SFLongitude) * LongitudeScale * MapScale)) + origin.x();
    // Screen y grows downwards, so the subtraction is reversed: a more northerly car gets the
    // smaller y.
    const int y = int(std::trunc((SFLatitude - latitude) * LatitudeScale * MapScale)) + origin.y();
    return RotatePointXY(x, y, RotationAdjustment - Angle * M_PI / 180, origin.x(), origin.y());
}
