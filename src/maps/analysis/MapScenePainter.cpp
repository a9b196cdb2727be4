/*
 * Paints a MapScene with QPainter, item by item in list order, so later items cover earlier ones.
 * paint saves and restores the painter around each item, which lets the helpers change pen, brush,
 * font or composition mode without passing it on to the next. color turns the scene's TColor
 * values into Qt colours on the way.
 */
#include "maps/analysis/MapScenePainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

void strokePolyline(QPainter &painter, const MapSceneItem &item)
{
    if (item.points.isEmpty())
        return;
    QPen pen(MapScenePainter::color(item.color), item.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(4.0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A polyline of one point has no segment to stroke, so it is drawn as a dot as wide as the
    // pen.
    if (item.points.size() == 1)
        painter.drawPoint(item.points.first());
    else
        painter.drawPolyline(item.points.constData(), int(item.points.size()));
}

void strokeBezier(QPainter &painter, const MapSceneItem &item)
{
    if (item.points.isEmpty())
        return;
    QPainterPath path(item.points.first());
    // Incomplete groups at the end are ignored: 7 points make two curves, and an eighth adds
    // nothing.
    for (qsizetype i = 1; i + 2 < item.points.size(); i += 3)
        path.cubicTo(item.points[i], item.points[i + 1], item.points[i + 2]);
    painter.setPen(QPen(MapScenePainter::color(item.color), item.width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void writeText(QPainter &painter, const MapSceneItem &item)
{
    painter.setFont(item.font);
    // Measured for the painter's own device, since a printer's resolution differs from the
    // screen's and the box must fit the text there.
    const QFontMetrics metrics(item.font, painter.device());
    const QRect box(item.position, QSize(metrics.horizontalAdvance(item.text), metrics.height()));
    if (item.textBackground)
        painter.fillRect(box, MapScenePainter::color(*item.textBackground));
    painter.setPen(MapScenePainter::color(item.color));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, item.text);
}

} // namespace

QColor MapScenePainter::color(TColor color, int alpha)
{
    const TColor rgb = ColorToRgb(color);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb), alpha);
}

void MapScenePainter::paint(const MapScene &scene, QPainter &painter)
{
    using Kind = MapSceneItem::Kind;
    for (const MapSceneItem &item : scene.items) {
        painter.save();
        switch (item.kind) {
        case Kind::Polyline:
            strokePolyline(painter, item);
            break;
        case Kind::Bezier:
            strokeBezier(painter, item);
            break;
        case Kind::FilledRect:
            // Source mode writes the colour with its alpha over the old pixels; the default mode
            // would mix the two.
            if (!item.blend)
                painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(item.rect, color(item.color, item.alpha));
            break;
        case Kind::Line:
            if (item.points.size() == 2) {
                painter.setPen(QPen(color(item.color), 1));
                painter.drawLine(item.points[0], item.points[1]);
            }
            break;
        case Kind::Text:
            writeText(painter, item);
            break;
        case Kind::Image:
            painter.drawImage(item.position, item.image);
            break;
        }
        painter.restore();
    }
}
