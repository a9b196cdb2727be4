#pragma once

#include "ui/chart/ChartScale.h"
#include "ui/widgets/ChartMarkers.h"
#include "ui/widgets/StripPainting.h"

#include <QGraphicsItem>
#include <vector>

// What a chart view shows: the chart's data and the range each axis shows (AxisId order).
struct ChartPicture
{
    ChartDoc doc;
    AxisRange ranges[3];

    // An axis laid along the plot area (chart coordinates).
    AxisScale scale(AxisId axis, const QRectF &plot) const;
};

// The plot of a chart, painted in layers over the plot area of a QChart: the bands behind the grid, bars at
// numeric x values in front of the axes, and in front of them each series in turn: its line (a segment in
// the colour of the point it ends at where that has its own) and the markers of its pointer style in each
// point's colour.
class ChartOverlayItem : public QGraphicsItem
{
public:
    enum class Layer { Bands, Bars, Series };

    ChartOverlayItem(Layer layer, const ChartPicture &picture, QGraphicsItem *chart);

    // The plot area moved or changed size.
    void setPlotArea(const QRectF &plot);

    QRectF boundingRect() const override { return m_plot; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void paintBands(QPainter &painter) const;
    void paintBars(QPainter &painter) const;
    void paintSeries(QPainter &painter);
    void paintBarSeries(QPainter &painter, const ChartSeries &series, const AxisScale &x, const AxisScale &y,
                        int barIndex, int barCount) const;
    struct PlacedSeries;
    PlacedSeries place(const ChartSeries &series, const AxisScale &x, const AxisScale &y) const;
    void paintLine(QPainter &painter, const PlacedSeries &placed, const QRectF &strip) const;
    void paintPoints(QPainter &painter, const PlacedSeries &placed, const QRectF &strip,
                     MarkerStamps &stamps) const;

    Layer m_layer;
    const ChartPicture &m_picture;
    QRectF m_plot;
    std::vector<MarkerStamps> m_stamps; // one set per thread the strips are painted on
    StripImages m_stripImages;
};
