#include "maps/CircleTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double PitRadiusFactor = 0.9;
// A length from a broken feed or setting must not allocate without bound; the longest circuits are ~25 km.
constexpr double MaxCircleMetres = 200000;

} // namespace

CircleOutline BuildCircleTrack(double lengthMetres)
{
    CircleOutline circle;
    const qsizetype points = lengthMetres >= 1 ? qsizetype(std::min(lengthMetres, MaxCircleMetres)) : 0;
    const double radius = double(points) / (2 * std::numbers::pi);
    circle.track.reserve(points);
    circle.pit.reserve(points);
    for (qsizetype i = 0; i < points; ++i) {
        const double angle = 2 * std::numbers::pi * double(i) / double(points);
        TTrackArray point;
        point.LapDistance = double(i);
        point.X = radius * std::sin(angle);
        point.Y = radius * std::cos(angle);
        circle.track.append(point);
        point.X *= PitRadiusFactor;
        point.Y *= PitRadiusFactor;
        circle.pit.append(point);
    }
    return circle;
}
