#pragma once

#include "ui/chart/ChartScale.h"
#include "ui/widgets/ChartMarkers.h"

#include <QGraphicsItem>

// What a chart view shows: the chart's data and the range each axis shows (AxisId order).
struct ChartPicture
{
    ChartDoc doc;
    AxisRange ranges[3];

    // An axis laid along the plot area (chart coordinates).
    AxisScale scale(AxisId axis, const QRectF &plot) const;
};

// The parts of a chart Qt Charts does not draw, painted in layers over the plot area of a QChart: the bands
// behind the grid, bars at numeric x values behind the lines, and in front of them the markers of every
// pointer style with each point's colour and the line segments in the colour of the point they end at.
class ChartOverlayItem : public QGraphicsItem
{
public:
    enum class Layer { Bands, Bars, Marks };

    ChartOverlayItem(Layer layer, const ChartPicture &picture, QGraphicsItem *chart);

    // The plot area moved or changed size.
    void setPlotArea(const QRectF &plot);

    QRectF boundingRect() const override { return m_plot; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void paintBands(QPainter &painter) const;
    void paintBars(QPainter &painter) const;
    void paintMarks(QPainter &painter);
    void paintBarSeries(QPainter &painter, const ChartSeries &series, const AxisScale &x, const AxisScale &y,
                        int barIndex, int barCount) const;
    void paintSegments(QPainter &painter, const ChartSeries &series, const AxisScale &x,
                       const AxisScale &y) const;
    void paintPoints(QPainter &painter, const ChartSeries &series, const AxisScale &x, const AxisScale &y);

    Layer m_layer;
    const ChartPicture &m_picture;
    QRectF m_plot;
    MarkerStamps m_stamps;
};
