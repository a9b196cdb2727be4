/*
 * Turns track outlines in map units into window pixels and back. ScaleMapToWindow sets the pivot,
 * lets fit choose scale and offsets when auto resize is on, and then runs both lists through the
 * transform. The transform is changed in place, so later PointToScreen and ScreenToMap calls agree
 * with the lists it returned. Coordinates are rounded to whole units before turning and again
 * after scaling.
 */
#include "maps/MapGeometry.h"

#include "common/PointRotation.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees to radians as the stored angles and label positions were made with.
constexpr double DegreeFactor = 0.0174532;

int rounded(double value)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

QPoint turned(int x, int y, double angle, QPoint centre)
{
    return RotatePointXY(x, y, angle * DegreeFactor, centre.x(), centre.y());
}

struct Bounds
{
    // The limits start inverted so that the first point added sets all four. With no point added,
    // the width and height come out negative.
    double minX = 2147483647.0;
    double minY = 2147483647.0;
    double maxX = -2147483647.0;
    double maxY = -2147483647.0;

    void add(QPoint point)
    {
        minX = std::min(minX, double(point.x()));
        maxX = std::max(maxX, double(point.x()));
        minY = std::min(minY, double(point.y()));
        maxY = std::max(maxY, double(point.y()));
    }
};

void fit(MapTransform &transform, const QList<TTrackArray> &outline, const QList<TTrackArray> &pit, int width,
         int height, const MapFitOptions &options)
{
    Bounds bounds;
    for (const TTrackArray &point : outline)
        bounds.add(turned(rounded(point.X), rounded(point.Y), transform.Angle, transform.pivot));
    // The pit lane's extent is taken about its own first point.
    const QPoint pitPivot = OutlinePivot(pit);
    for (const TTrackArray &point : pit)
        bounds.add(turned(rounded(point.X), rounded(point.Y), transform.Angle, pitPivot));
    const double w = bounds.maxX - bounds.minX;
    const double h = bounds.maxY - bounds.minY;
    // Empty lists, a single point or a straight horizontal or vertical line have no area to divide
    // by; the transform then keeps its former scale and offsets.
    if (w <= 0 || h <= 0)
        return;
    double &scale = transform.MapScale;
    if (options.printing) {
        const int text = 2 * options.pageTextHeight;
        scale = std::min(width * 0.9 / w, (height - text) * 0.9 / h);
    } else {
        // The tighter direction decides, so the shape is not distorted. An extent of 1000 x 500 in
        // a window of 850 x 650 allows 0.72 across and 1.02 down, so the scale is 0.72.
        scale = std::min((width - 50) * 0.9 / w, (height - 50) * 0.85 / h);
    }
    // Continuing with minX -200: the side margin is (850 - 720) / 2 = 65, and 65 + 144 - 21 gives
    // an offset of 188, which puts the leftmost point at pixel 44.
    transform.MapOffsetX =
        (rounded(width - w * scale) / 2) - rounded(bounds.minX * scale) - int(width * 0.025);
    transform.MapOffsetY =
        -rounded(bounds.maxY * scale) - (rounded(height - h * scale) / 2) - int(height * 0.025);
}

QList<QPoint> screenList(const MapTransform &transform, const QList<TTrackArray> &points, bool reversed)
{
    // The list is sized up front because a reversed run fills it from the back: of three points,
    // point 0 goes to entry 2.
    QList<QPoint> screen(points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        screen[reversed ? points.size() - 1 - i : i] = transform.MapToScreen(points[i]);
    return screen;
}

} // namespace

QPoint OutlinePivot(const QList<TTrackArray> &outline)
{
    if (outline.isEmpty())
        return {};
    return QPoint(rounded(outline.first().X), rounded(outline.first().Y));
}

QPoint MapTransform::MapToScreen(const TTrackArray &point) const
{
    return PointToScreen(QPoint(rounded(point.X), rounded(point.Y)));
}

QPoint MapTransform::PointToScreen(QPoint point) const
{
    // The order is turn, scale, shift, then flip y. A turned point (100, 50) at scale 0.72 with
    // offsets 188 and -377 lands on pixel (260, 341).
    const QPoint r = turned(point.x(), point.y(), Angle, pivot);
    return QPoint(rounded(r.x() * MapScale) + MapOffsetX, -(rounded(r.y() * MapScale) + MapOffsetY));
}

QPoint MapTransform::ScreenToMap(QPoint pixel) const
{
    // A window not fitted yet has no scale to divide by.
    if (MapScale == 0)
        return pivot;
    // Undoes PointToScreen in reverse order, turning back last. Pixel (260, 341) gives (100, 50)
    // again before the turn; rounding to whole units can cost some precision.
    const int mx = rounded((pixel.x() - MapOffsetX) / MapScale);
    const int my = rounded(-(pixel.y() + MapOffsetY) / MapScale);
    return turned(mx, my, -Angle, pivot);
}

MapScreenLists ScaleMapToWindow(MapTransform &transform, const QList<TTrackArray> &outline,
                                const QList<TTrackArray> &pit, int width, int height,
                                const MapFitOptions &options)
{
    // Must come first, since both the fit and the screen lists turn about this pivot; it is
    // renewed even when auto resize is off.
    transform.pivot = OutlinePivot(outline);
    if (options.autoResize)
        fit(transform, outline, pit, width, height, options);
    return {screenList(transform, outline, options.reversed), screenList(transform, pit, options.reversed)};
}
