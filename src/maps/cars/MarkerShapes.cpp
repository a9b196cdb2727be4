/*
 * Turns marker sizes and track distances into point lists, keeping nothing between calls. The
 * shape functions take a centre and grow a flashing shape before computing its corners.
 * StretchIndexLists treats a metre as one outline index and returns polylines or a dot.
 */
#include "maps/cars/MarkerShapes.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// Rounds halves to the even neighbour, as the map's positions always have.
int roundToInt(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

// Integer division numbers the quarter seconds and the even ones are true: 0 to 249 and 500 to 749
// ms.
bool FlashPhase(int ms)
{
    return (ms / 250) % 2 == 0;
}

QPolygon CirclePolygon(int x, int y, int sizeA, int sizeB, bool flash, int ms)
{
    if (flash && FlashPhase(ms)) {
        sizeA += 2;
        sizeB += 2;
    }
    const int r = std::max(sizeA, sizeB);
    // Chosen after the growth, so a circle of radius 8 has 8 points at rest and 16 when flashed to
    // 10.
    const int count = r < 9 ? 8 : r < 17 ? 16 : r < 33 ? 32 : 64;
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i) {
        const double angle = i * 2 * M_PI / count;
        polygon[i] = QPoint(x + roundToInt(r * std::sin(angle)), y + roundToInt(r * std::cos(angle)));
    }
    return polygon;
}

QPolygon DiamondPolygon(int x, int y, int sizeX, int sizeY, bool flash)
{
    if (flash) {
        sizeX += 2;
        sizeY += 2;
    }
    const int halfX = sizeX + roundToInt(sizeX * 0.414 / 2);
    const int halfY = sizeY + roundToInt(sizeY * 0.414 / 2);
    const int left = x - halfX;
    // The extra pixel goes to the right and bottom only: sizeX 10 gives halfX 12, so the diamond
    // runs from x - 12 to x + 13.
    const int right = x + halfX + (sizeX / 2 > 0 ? 1 : 0);
    const int top = y - halfY;
    const int bottom = y + halfY + (sizeY / 2 > 0 ? 1 : 0);
    return QPolygon({QPoint(x, top), QPoint(right, y), QPoint(x, bottom), QPoint(left, y), QPoint(x, top)});
}

QPolygon SquarePolygon(int x, int y, int sizeX, int sizeY, bool flash, int ms)
{
    const int grow = flash && ms < 500 ? 1 : 0;
    const int left = x - sizeX - grow;
    const int right = x + sizeX + grow;
    const int top = y - sizeY - grow;
    const int bottom = y + sizeY + grow;
    return QPolygon({QPoint(left, top), QPoint(left, bottom), QPoint(right, bottom), QPoint(right, top)});
}

StretchPlan StretchIndexLists(double start, double length, int step, int n)
{
    StretchPlan plan;
    // A smoothing below 1 would never step on.
    step = std::max(step, 1);
    if (n <= 0) {
        plan.dot = 0;
        return plan;
    }
    const auto bounded = [n](qint64 index) { return int(std::clamp<qint64>(index, 0, n)); };
    const qint64 first = roundToInt(start);

    if (length > step) {
        const int count = std::abs(roundToInt(length)) / step + 1;
        QList<int> points(count);
        for (int i = 0; i < count; ++i) {
            const qint64 index = first + qint64(i) * step;
            points[i] = bounded(index > n ? index % n : index);
        }
        // The last point lands on the exact end: start 100, length 25, step 10 gives 100, 110,
        // 125. Past n it is the next whole step, wrapped.
        points.last() = start + length <= n ? bounded(roundToInt(start + length))
                                            : bounded((first + qint64(count) * step) % n);
        plan.polylines.append(points);
        return plan;
    }
    if (length < 0) {
        length += n;
        const int count = std::abs(roundToInt(length)) / step + 1;
        // Spare slots repeat the end point: start 990, length -970, n 1000, step 10 gives 990,
        // 1000, 1000, 1000 and 0, 10, 20, 20.
        QList<int> before(count, n);
        for (int i = 0; i < count - 1 && first + qint64(i) * step < n; ++i)
            before[i] = bounded(first + qint64(i) * step);
        const double beyond = start + length - n;
        QList<int> after(count, beyond <= n ? bounded(roundToInt(beyond)) : n);
        for (int k = 0; k < count - 1 && qint64(k) * step < n && k * step < beyond; ++k)
            after[k] = k * step;
        plan.polylines = {before, after};
        return plan;
    }
    plan.dot = start >= 0 ? int(std::min<double>(std::trunc(start), n)) : 0;
    return plan;
}
