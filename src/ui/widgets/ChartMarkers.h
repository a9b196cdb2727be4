#pragma once

#include <QColor>
#include <QHash>
#include <QImage>

class QPainter;

// The point markers of the chart's pointer styles (ChartSeries.h, PointerStyle), drawn centred on the
// point: `half` is half the marker's width, as a series' point size gives it.
void PaintMarker(QPainter &painter, QPointF centre, int style, int half, const QColor &color);

// Markers drawn once into pictures and stamped: a chart of many thousand points draws each look once. The
// pictures are images, so a set of stamps can paint on a worker thread.
class MarkerStamps
{
public:
    void paint(QPainter &painter, QPointF centre, int style, int half, const QColor &color);
    void clear() { m_stamps.clear(); }

private:
    QHash<quint64, QImage> m_stamps;
};
