/*
 * Draws point markers as vector shapes, and keeps finished ones as small images for reuse.
 * PaintMarker scales unit shapes around the centre and leaves the painter's state as it found it.
 * MarkerStamps calls it once for each new combination of colour, style and size, then copies the
 * image to every later point with the same look. Painting can add to the hash, so threads that
 * paint at the same time each need their own set.
 */
#include "ui/widgets/ChartMarkers.h"

#include "ui/chart/ChartSeries.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace {

// Points are given in half-widths from the centre, with y growing downwards: {0, -1} at centre
// (10, 10) with half 4 lands on (10, 6), the marker's top.
QPolygonF polygon(std::initializer_list<QPointF> points, QPointF centre, double half)
{
    QPolygonF shape;
    for (const QPointF &point : points)
        shape << centre + point * half;
    return shape;
}

void drawLines(QPainter &painter, const QColor &color, std::initializer_list<QLineF> lines, QPointF centre,
               double half)
{
    // Strokes thicken with the marker but stay visible on small ones: half 5 gives a width of 2,
    // half 3 would give 1.2 and gets 1.5.
    painter.setPen(QPen(color, std::max(1.5, half / 2.5), Qt::SolidLine, Qt::RoundCap));
    for (const QLineF &line : lines)
        painter.drawLine(centre + line.p1() * half, centre + line.p2() * half);
}

} // namespace

void PaintMarker(QPainter &painter, QPointF centre, int style, int half, const QColor &color)
{
    const double h = std::max(half, 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(color);
    const QRectF square(centre.x() - h, centre.y() - h, 2 * h, 2 * h);
    switch (style) {
    case PointerStyle::Circle:
        painter.drawEllipse(square);
        break;
    case PointerStyle::Triangle:
        painter.drawPolygon(polygon({{0, -1}, {1, 1}, {-1, 1}}, centre, h));
        break;
    case PointerStyle::DownTriangle:
        painter.drawPolygon(polygon({{0, 1}, {1, -1}, {-1, -1}}, centre, h));
        break;
    case PointerStyle::Cross:
        drawLines(painter, color, {{{-1, 0}, {1, 0}}, {{0, -1}, {0, 1}}}, centre, h);
        break;
    case PointerStyle::DiagonalCross:
        drawLines(painter, color, {{{-1, -1}, {1, 1}}, {{-1, 1}, {1, -1}}}, centre, h);
        break;
    case PointerStyle::Star:
        drawLines(
            painter, color,
            {{{-1, 0}, {1, 0}}, {{0, -1}, {0, 1}}, {{-0.7, -0.7}, {0.7, 0.7}}, {{-0.7, 0.7}, {0.7, -0.7}}},
            centre, h);
        break;
    case PointerStyle::Diamond:
        painter.drawPolygon(polygon({{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, centre, h));
        break;
    case PointerStyle::SmallDot:
        // The dot ignores `half`: it is 3 pixels wide at any point size.
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre, 1.5, 1.5);
        break;
    case PointerStyle::Nothing:
        break;
    case PointerStyle::LeftTriangle:
        painter.drawPolygon(polygon({{-1, 0}, {1, -1}, {1, 1}}, centre, h));
        break;
    case PointerStyle::RightTriangle:
        painter.drawPolygon(polygon({{1, 0}, {-1, -1}, {-1, 1}}, centre, h));
        break;
    case PointerStyle::Hexagon:
        painter.drawPolygon(
            polygon({{-1, 0}, {-0.5, -0.87}, {0.5, -0.87}, {1, 0}, {0.5, 0.87}, {-0.5, 0.87}}, centre, h));
        break;
    case PointerStyle::Visual: {
        // The highlight sits up and to the left of the centre; beyond the gradient's radius the
        // darkest colour continues, which shades the lower right rim.
        QRadialGradient shade(centre - QPointF(h / 3, h / 3), 1.3 * h);
        shade.setColorAt(0, Qt::white);
        shade.setColorAt(0.5, color);
        shade.setColorAt(1, color.darker(200));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawEllipse(square);
        break;
    }
    case PointerStyle::Donut: {
        QPainterPath ring;
        ring.addEllipse(square);
        ring.addEllipse(centre, h / 2, h / 2);
        // Under the odd-even rule the inner ellipse is a hole, so whatever lies beneath the marker
        // shows through it.
        ring.setFillRule(Qt::OddEvenFill);
        painter.drawPath(ring);
        break;
    }
    case PointerStyle::Arrow:
        painter.drawPolygon(
            polygon({{0, -1}, {1, 0}, {0.35, 0}, {0.35, 1}, {-0.35, 1}, {-0.35, 0}, {-1, 0}}, centre, h));
        break;
    default:
        painter.drawRect(square);
        break;
    }
    painter.restore();
}

void MarkerStamps::paint(QPainter &painter, QPointF centre, int style, int half, const QColor &color)
{
    if (style == PointerStyle::Nothing)
        return;
    half = std::clamp(half, 0, 100);
    // The colour takes the upper 32 bits, the style the bits from 8 up and the size the lowest 8,
    // which the clamp to 100 makes sufficient. Style 2 with half 4 gives 0x204 in the low part.
    const quint64 key =
        (quint64(quint32(color.rgba())) << 32) | (quint64(std::clamp(style, 0, 0xFFFF)) << 8) | quint64(half);
    auto stamp = m_stamps.constFind(key);
    if (stamp == m_stamps.constEnd()) {
        // Half 4 gives a 12-pixel image with the centre at 6, leaving 2 pixels on each side for
        // the outline and its antialiasing. The minimum of 2 leaves room for the small dot at tiny
        // sizes.
        const int side = 2 * std::max(half, 2) + 4;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter stampPainter(&image);
        PaintMarker(stampPainter, QPointF(side / 2.0, side / 2.0), style, half, color);
        // Ended before the insert, because copying a QImage with an active painter makes a deep
        // copy instead of sharing the pixels.
        stampPainter.end();
        stamp = m_stamps.insert(key, image);
    }
    const QImage &image = *stamp;
    // Whole positions keep the stamp from being resampled and blurred; a 12-pixel stamp for x 10.3
    // starts at 4 instead of 4.3.
    painter.drawImage(
        QPointF(std::round(centre.x() - image.width() / 2.0), std::round(centre.y() - image.height() / 2.0)),
        image);
}
