/*
 * Turns marker polygons into paths and strokes them; addPolygon leaves the outline open, so
 * closeSubpath is what gives the last corner a join like the others.
 */
#include "windows/race/MarkerPaths.h"

#include <QPainter>
#include <QPen>

QPainterPath ClosedPath(const QPolygon &polygon)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(polygon));
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

void StrokePath(QPainter &painter, const QPainterPath &path, const QColor &colour, int width,
                double miterLimit)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(miterLimit);
    pen.setCapStyle(Qt::FlatCap);
    painter.strokePath(path, pen);
}
