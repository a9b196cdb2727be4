#pragma once

#include "ui/widgets/ChartMarkers.h"
#include "ui/widgets/ChartPicture.h"
#include "ui/widgets/KeptSeriesPicture.h"
#include "ui/widgets/StripPainting.h"

#include <QGraphicsItem>
#include <functional>
#include <future>
#include <memory>
#include <vector>

// The plot of a chart, painted in layers over the plot area of a QChart: the bands behind the grid, bars at
// numeric x values in front of the axes, and in front of them each series in turn: its line (a segment in
// the colour of the point it ends at where that has its own) and the markers of its pointer style in each
// point's colour. The series of a chart that keeps many of its points from one refresh to the next are
// painted into a picture a refresh brings up to date around the points that changed (KeptSeriesPicture).
class ChartOverlayItem : public QGraphicsItem
{
public:
    enum class Layer { Bands, Bars, Series };

    ChartOverlayItem(Layer layer, const ChartPicture &picture, QGraphicsItem *chart);
    // Waits for a painting aside under way: its helpers hand the picture to the view.
    ~ChartOverlayItem() override;

    // The picture changed (a new doc, new ranges): the layer is painted again.
    void pictureChanged();
    // The plot area moved or changed size.
    void setPlotArea(const QRectF &plot);

    // Starts painting the series of a chart of many thousand points on helper threads, for the screen they
    // were last painted on, and returns at once: `painted` runs on `context`'s thread when the picture is
    // ready, and the next paint lays it if the chart has not changed since. False where the series are
    // painted with the chart instead: few points, a picture of the points the chart keeps to bring up to
    // date, no screen painted on yet, or a painting aside under way. `context` is the view: it outlives this
    // item, and its queued calls die with it.
    bool paintSeriesAside(QObject *context, std::function<void()> painted);

    QRectF boundingRect() const override { return m_plot; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void paintBands(QPainter &painter) const;
    void paintBars(QPainter &painter) const;
    void paintSeries(QPainter &painter);
    // Paints the series of a chart that keeps its points: its picture of them, brought up to date.
    void paintKeptSeries(QPainter &painter, const StripTarget &screen);
    void paintBarSeries(QPainter &painter, const ChartSeries &series, const AxisScale &x, const AxisScale &y,
                        int barIndex, int barCount) const;

    Layer m_layer;
    const ChartPicture &m_picture;
    QRectF m_plot;
    // Counts the changes of the picture and the plot: a picture painted aside lays only on the one it was
    // painted for.
    quint64 m_version = 0;
    StripTarget m_screen;               // what the series were last painted on
    std::vector<MarkerStamps> m_stamps; // one set per thread the strips are painted on
    StripImages m_stripImages;

    // The series painted aside: the helpers' images and stamps, kept from one painting to the next, and the
    // picture of the last one.
    std::shared_ptr<StripImages> m_asideImages;
    std::shared_ptr<std::vector<MarkerStamps>> m_asideStamps;
    std::future<void> m_asidePainting; // valid while a painting aside may be under way
    bool m_paintingAside = false;
    StripPicture m_asidePicture;
    quint64 m_asideVersion = 0;

    KeptSeriesPicture m_kept;
    quint64 m_keptVersion = 0;                 // of the picture m_kept was last brought up to
    std::shared_ptr<StripImages> m_keptImages; // the helpers' images of a kept picture painted at once
};
