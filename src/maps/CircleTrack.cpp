#include "maps/CircleTrack.h"

#include "common/Units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double PitRadiusFactor = 0.8;
// A length from a broken feed or setting must not allocate without bound; the longest circuits are ~25 km.
constexpr double MaxCircleMetres = 200000;

} // namespace

CircleOutline CircleTrack(double lengthMiles)
{
    CircleOutline circle;
    const double metres = lengthMiles * MetresPerMile;
    if (!(metres >= 1))
        return circle;
    const double length = std::min(metres, MaxCircleMetres);
    const qsizetype points = qsizetype(std::lround(length));
    const double radius = length / (2 * std::numbers::pi);
    circle.track.reserve(points);
    circle.pit.reserve(points);
    for (qsizetype i = 0; i < points; ++i) {
        const double angle = double(i) * 2 * std::numbers::pi / length;
        TTrackArray point;
        point.LapDistance = double(i);
        point.X = -radius * std::cos(angle);
        point.Y = radius * std::sin(angle);
        circle.track.append(point);
        point.X *= PitRadiusFactor;
        point.Y *= PitRadiusFactor;
        circle.pit.append(point);
    }
    return circle;
}

double CircleTrackLengthAnswer(const QString &answer, bool metric)
{
    bool number = false;
    const double typed = answer.trimmed().toDouble(&number);
    // A length of 0 or below would build no circle at all.
    if (!number || !(typed > 0))
        return 1.0;
    return metric ? typed / KmPerMile : typed;
}
