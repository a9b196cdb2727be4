#pragma once

#include "ui/widgets/ChartMarkers.h"
#include "ui/widgets/ChartPicture.h"

#include <QPolygonF>
#include <QRectF>
#include <vector>

class QPainter;

// The line and point series of a chart placed on its plot once, then painted strip by strip on any thread:
// it keeps its own copy of the chart (whose points are shared, not copied), so a painting on helper threads
// does not depend on the view it was taken from.
class ChartSeriesPainting
{
public:
    ChartSeriesPainting(const ChartPicture &picture, const QRectF &plot);
    ~ChartSeriesPainting();
    Q_DISABLE_COPY_MOVE(ChartSeriesPainting)

    // The strips worth painting a chart's series in side by side: one for each few thousand points, at most
    // one per thread.
    static int stripsFor(const ChartDoc &doc);
    // Paints all of the series that reaches `strip` (the painter is clipped to it), stamping markers with a
    // set of stamps only this painter's thread uses.
    void paintStrip(QPainter &painter, const QRectF &strip, MarkerStamps &stamps) const;
    // Where the points of each series from its point `firsts[k]` on (k the series' place) are painted, with
    // their markers and the line from the point before: a rectangle on the plot per series that has such
    // points. A line of more points than pixels is drawn through a few of each pixel column's: the whole
    // height of their columns.
    QList<QRectF> reachFrom(const QList<qsizetype> &firsts) const;

private:
    struct PlacedSeries;

    PlacedSeries place(const ChartSeries &series, const AxisScale &x, const AxisScale &y) const;
    void paintLine(QPainter &painter, const PlacedSeries &placed, const QRectF &strip) const;
    void paintPoints(QPainter &painter, const PlacedSeries &placed, const QRectF &strip,
                     MarkerStamps &stamps) const;

    ChartPicture m_picture;
    QRectF m_plot;
    std::vector<PlacedSeries> m_drawn; // the series painted, in their order
};
