/*
 * Collects drawing steps as plain data, one MapSceneItem for each add call, in the order in which
 * MapScenePainter later paints them. Each add method fills the fields its kind uses and leaves the
 * others at their defaults. Points, texts and images are held by value, so a scene stays valid
 * after the pass that built it.
 */
#include "maps/analysis/MapScene.h"

void MapScene::addPolyline(const QList<QPoint> &points, TColor color, int width)
{
    MapSceneItem item;
    item.kind = MapSceneItem::Kind::Polyline;
    item.points = points;
    item.color = color;
    item.width = width;
    items.append(std::move(item));
}

void MapScene::addBezier(const QList<QPoint> &points, TColor color, int width)
{
    MapSceneItem item;
    item.kind = MapSceneItem::Kind::Bezier;
    item.points = points;
    item.color = color;
    item.width = width;
    items.append(std::move(item));
}

// blend is false by default, so a rectangle with alpha below 255 replaces the pixels and their
// alpha instead of tinting them.
void MapScene::addFilledRect(const QRect &rect, TColor color, int alpha, bool blend)
{
    MapSceneItem item;
    item.kind = MapSceneItem::Kind::FilledRect;
    item.rect = rect;
    item.color = color;
    item.alpha = alpha;
    item.blend = blend;
    items.append(std::move(item));
}

void MapScene::addLine(QPoint from, QPoint to, TColor color)
{
    MapSceneItem item;
    item.kind = MapSceneItem::Kind::Line;
    item.points = {from, to};
    item.color = color;
    items.append(std::move(item));
}

void MapScene::addText(QPoint position, const QString &text, const QFont &font, TColor color,
                       std::optional<TColor> background)
{
    MapSceneItem item;
    item.kind = MapSceneItem::Kind::Text;
    item.position = position;
    item.text = text;
    item.font = font;
    item.color = color;
    item.textBackground = background;
    items.append(std::move(item));
}

void MapScene::addImage(QPoint position, const QImage &image)
{
    MapSceneItem item;
    item.kind = MapSceneItem::Kind::Image;
    item.position = position;
    item.image = image;
    items.append(std::move(item));
}

// The pointers lead into `items`: adding an item or destroying the scene makes them invalid.
QList<const MapSceneItem *> MapScene::itemsOf(MapSceneItem::Kind kind) const
{
    QList<const MapSceneItem *> found;
    for (const MapSceneItem &item : items)
        if (item.kind == kind)
            found.append(&item);
    return found;
}
