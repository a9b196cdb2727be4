#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPolygon>

class QPainter;

// The marker outlines of the linear map and the legend as closed even-odd paths, stroked with mitred joins
// and butt ends.
QPainterPath ClosedPath(const QPolygon &polygon);
void StrokePath(QPainter &painter, const QPainterPath &path, const QColor &colour, int width,
                double miterLimit);
