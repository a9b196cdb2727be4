#pragma once

#include "common/Colors.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

// One thing a map drawing pass draws, in the order of the scene.
struct MapSceneItem
{
    enum class Kind {
        Polyline, // points stroked at `width`, round joins and ends
        Bezier,   // start point, then groups of two control points and an end point (paper)
        FilledRect,
        Line,  // a one-pixel line between the two points
        Text,  // `text` with its top left corner at `position`
        Image, // `image` with its top left corner at `position`
    };

    Kind kind = Kind::Polyline;
    QList<QPoint> points;
    TColor color = clBlack;
    int width = 1;
    QRect rect;
    int alpha = 255;
    bool blend = false; // a filled rectangle mixes with what lies under it instead of replacing it
    QString text;
    QFont font;
    QPoint position;
    std::optional<TColor> textBackground; // the text is written on a box of this colour
    QImage image;
};

// What one drawing pass drew, ready to be painted on any surface: tests read the items, the painter draws
// them.
struct MapScene
{
    QList<MapSceneItem> items;

    void addPolyline(const QList<QPoint> &points, TColor color, int width);
    void addBezier(const QList<QPoint> &points, TColor color, int width);
    void addFilledRect(const QRect &rect, TColor color, int alpha = 255, bool blend = false);
    void addLine(QPoint from, QPoint to, TColor color);
    void addText(QPoint position, const QString &text, const QFont &font, TColor color,
                 std::optional<TColor> background = std::nullopt);
    void addImage(QPoint position, const QImage &image);

    // The items of one kind, in order.
    QList<const MapSceneItem *> itemsOf(MapSceneItem::Kind kind) const;
};
