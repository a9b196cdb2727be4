/*
 * Paints car markers and highlighted stretches of track onto a painter the caller has set up.
 * DrawMarker copies a decided marker into a MarkerPaint and hands it to the circle, diamond or
 * square routine, which builds a polygon, turns it into a closed path, then fills and strokes it;
 * the label goes on last. DrawTrackStretch uses the same circle routine when its plan is a single
 * dot. Labels use the painter's current font, and the pen and brush set here are not restored.
 */
#include "maps/cars/MarkerPainter.h"

#include "maps/cars/CarMarkerDecider.h"
#include "maps/cars/MarkerShapes.h"
#include "ui/grid/CellStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor FlashRed(0xFF, 0, 0);
const QColor FlashYellow(0xFF, 0xFF, 0);

// A flashing marker stands out in red, or in yellow when it is red already.
QColor FlashColor(const QColor &fill)
{
    // The mask drops the alpha, so a half-transparent pure red also counts as red. A near red such
    // as 0xFE0000 does not and flashes red.
    return (fill.rgb() & 0xFFFFFF) == 0xFF0000 ? FlashYellow : FlashRed;
}

QPainterPath PathOf(const QPolygon &polygon)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(QPolygonF(polygon));
    // addPolygon leaves the outline open; closing it gives a stroke the side from the last point
    // to the first and a proper corner there.
    path.closeSubpath();
    return path;
}

void Fill(QPainter &painter, const QPainterPath &path, const QColor &color)
{
    painter.fillPath(path, color);
}

void Stroke(QPainter &painter, const QPainterPath &path, const QColor &color, double width, double miterLimit)
{
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(miterLimit);
    painter.strokePath(path, pen);
}

} // namespace

QColor ToArgb(TColor color, int alpha)
{
    QColor argb = ToQColor(color);
    argb.setAlpha(alpha);
    return argb;
}

void drawCircle(QPainter &painter, int x, int y, int sizeA, int sizeB, const MarkerPaint &paint)
{
    const QPainterPath path = PathOf(CirclePolygon(x, y, sizeA, sizeB, paint.flash, paint.ms));
    Fill(painter, path, paint.fill);
    // The flash colours are opaque, so this hides the fill beneath. Time plays no part in the test
    // here; ms goes into the polygon instead.
    if (paint.flash)
        Fill(painter, path, FlashColor(paint.fill));
    if (paint.outline || (paint.blinkingOutline && FlashPhase(paint.ms)))
        Stroke(painter, path, paint.edge, paint.edgeWidth, 4);
}

void drawDiamond(QPainter &painter, int x, int y, int sizeX, int sizeY, const MarkerPaint &paint)
{
    const QPainterPath path = PathOf(DiamondPolygon(x, y, sizeX, sizeY, paint.flash));
    Fill(painter, path, paint.fill);
    // The flash is a line around the shape, and the fill keeps its own colour. It shows for ms 0
    // to 499 and is gone from 500.
    if (paint.flash && paint.ms < 500)
        Stroke(painter, path, FlashColor(paint.fill), paint.edgeWidth, 4.9);
    // A stroke is centred on the path, so a doubled pen puts one full edgeWidth outside the shape
    // and one inside. Coming after the narrower flash line, an opaque edge colour covers it.
    if (paint.outline || (paint.blinkingOutline && paint.ms < 500))
        Stroke(painter, path, paint.edge, 2 * paint.edgeWidth, 4.9);
}

void drawSquare(QPainter &painter, int x, int y, int sizeX, int sizeY, const MarkerPaint &paint)
{
    const QPainterPath path = PathOf(SquarePolygon(x, y, sizeX, sizeY, paint.flash, paint.ms));
    // Flashing replaces the fill, and the stroke in the same colour widens the square by half an
    // edgeWidth on each side.
    if (paint.flash) {
        const QColor flash = FlashColor(paint.fill);
        Fill(painter, path, flash);
        Stroke(painter, path, flash, paint.edgeWidth, 4.9);
    } else {
        Fill(painter, path, paint.fill);
    }
    if (paint.outline || (paint.blinkingOutline && paint.ms < 500))
        Stroke(painter, path, paint.edge, 2 * paint.edgeWidth, 4.9);
}

// A negative colour means none was chosen, as with the default of -1; 0 is a real colour and is
// kept.
TColor StretchColor(TColor color, TColor postPitCarColor)
{
    return color < 0 ? postPitCarColor : color;
}

void DrawTrackStretch(QPainter &painter, const QList<QPoint> &screenPoints, double start, double length,
                      TColor color, int step, int postPitSize)
{
    // Without points the last index passed to the plan would be -1.
    if (screenPoints.isEmpty())
        return;
    const StretchPlan plan = StretchIndexLists(start, length, step, int(screenPoints.size() - 1));
    if (plan.dot >= 0) {
        MarkerPaint dot;
        dot.edge = Qt::black;
        dot.fill = ToArgb(color);
        drawCircle(painter, screenPoints[plan.dot].x(), screenPoints[plan.dot].y(), postPitSize, postPitSize,
                   dot);
        return;
    }
    // 0xBF is 191 of 255, about three quarters opaque, so the map shows through. Each index list
    // is drawn as one polyline, and separate lists are not joined to each other.
    QPen pen(ToArgb(color, 0xBF), postPitSize, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QList<int> &indexes : plan.polylines) {
        QPolygonF line;
        line.reserve(indexes.size());
        for (int index : indexes)
            line.append(QPointF(screenPoints[index]));
        painter.drawPolyline(line);
    }
}

// The shape is painted whatever is returned. Without a label the result is spec.counts; with one
// it tells whether the label was drawn, and spec.counts is not used.
bool DrawMarker(QPainter &painter, const MarkerSpec &spec, int edgeWidth, int ms)
{
    MarkerPaint paint;
    paint.fill = spec.fill;
    paint.edge = spec.edge;
    paint.flash = spec.flash;
    paint.outline = spec.outline;
    paint.blinkingOutline = spec.blinkingOutline;
    paint.edgeWidth = edgeWidth;
    paint.ms = ms;
    const QPoint at = spec.point;
    switch (spec.shape) {
    case MarkerShape::Circle:
        drawCircle(painter, at.x(), at.y(), spec.size, spec.size, paint);
        break;
    case MarkerShape::Diamond:
        drawDiamond(painter, at.x(), at.y(), spec.size, spec.size, paint);
        break;
    case MarkerShape::Square:
        drawSquare(painter, at.x(), at.y(), spec.size, spec.size, paint);
        break;
    }
    if (spec.label.isEmpty())
        return spec.counts;
    const QSize area =
        painter.device() ? QSize(painter.device()->width(), painter.device()->height()) : QSize();
    // On a map 800 wide, x from 1 to 799 passes. With no device the empty QSize has sides of -1,
    // so a label is refused.
    if (at.x() <= 0 || at.y() <= 0 || at.x() >= area.width() || at.y() >= area.height())
        return false;
    const QFontMetrics metrics(painter.font());
    painter.setPen(spec.labelColor);
    const int width = metrics.horizontalAdvance(spec.label);
    // drawText wants the left end of the baseline. With a height of 14 and an ascent of 11 the
    // baseline lies at y - 7 + 11, 4 below the centre, which centres the line of text on the
    // point.
    painter.drawText(at.x() - width / 2, at.y() - metrics.height() / 2 + metrics.ascent(), spec.label);
    return true;
}
