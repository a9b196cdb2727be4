#pragma once

#include "ui/widgets/ChartMarkers.h"
#include "ui/widgets/ChartPicture.h"
#include "ui/widgets/StripPainting.h"

#include <QList>
#include <QRect>
#include <array>

class ChartSeriesPainting;

// The series of a chart that keeps its points from one refresh to the next (ChartSeries::keptCount()),
// painted once into a picture of the plot for one screen, plot and axis ranges, and brought up to each
// refresh's chart by painting again only the pixels that its points not kept before, and the new ones, reach:
// all series that reach them are painted there again in their order, so the picture is what a painting of the
// whole chart is. Another screen, plot, range or look, or a series whose kept points are not the ones
// painted, takes a new picture.
class KeptSeriesPicture
{
public:
    // Whether a chart keeps enough points for a picture of them: laying a picture of the plot costs about as
    // much as painting a few thousand points.
    static bool worthKeeping(const ChartDoc &doc);

    // Whether the picture can be brought up to the chart on that plot and screen: only its points not kept
    // when it was painted may have changed since.
    bool holds(const ChartPicture &chart, const QRectF &plot, const StripTarget &target) const;
    // The picture is of the whole chart, painted for that plot.
    void take(StripPicture picture, const ChartPicture &chart, const QRectF &plot);
    // Paints again where the points not kept at the last painting, and the points not kept before and the
    // new ones of the chart, which the picture holds(), reach.
    void update(const ChartPicture &chart, MarkerStamps &stamps);
    void lay(QPainter &painter) const { m_picture.lay(painter); }
    // The pixels of the screen painted again at the last update: boxes that do not meet.
    const QList<QRect> &lastUpdated() const { return m_updated; }

private:
    struct Series
    {
        ChartSeriesLooks looks;
        quint64 run = 0;
        qsizetype kept = 0; // its points kept when the picture was last brought up to the chart
    };

    // Records what each series keeps now, and the screen's pixels the points after those reach.
    void record(const ChartPicture &chart, const ChartSeriesPainting &painting);
    QList<QRect> screenPixels(const QList<QRectF> &areas) const;

    StripPicture m_picture;
    QRectF m_plot;
    std::array<AxisRange, 3> m_ranges;
    QList<Series> m_series;
    QList<QRect> m_unkept; // the screen's pixels the points not kept reach
    QList<QRect> m_updated;
    QImage m_screen; // an image of the screen's size the updated pixels are painted on, kept for the next
};
