/*
 * Rotates in double precision and returns to int only at the end.
 */
#include "common/PointRotation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int roundedCoordinate(double value)
{
    // NaN has no place in the range, so it is sorted out before the clamp.
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(std::nearbyint(value), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

} // namespace

QPoint RotatePointXY(int x, int y, double angle, int cx, int cy)
{
    // Widened before subtracting, as the difference of two far-apart ints can overflow.
    const double dx = double(x) - cx;
    const double dy = double(y) - cy;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // A quarter turn about (0, 0) takes (10, 0) to (0, -10).
    return QPoint(roundedCoordinate(dx * c + dy * s + cx), roundedCoordinate(dy * c - dx * s + cy));
}

QPoint RotatePoint(QPoint point, double angle, QPoint centre)
{
    return RotatePointXY(point.x(), point.y(), angle, centre.x(), centre.y());
}
