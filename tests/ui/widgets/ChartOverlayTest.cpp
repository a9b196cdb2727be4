#include "ui/widgets/ChartOverlay.h"

#include "ManyLapsDoc.h"
#include "support/KeptLapsChart.h"
#include "support/PixelDifference.h"
#include "support/WaitUntil.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The lap chart on axes that show all of it.
ChartPicture manyLapsPicture()
{
    ChartPicture picture{ManyLapsDoc(), {}};
    picture.ranges[int(AxisId::Bottom)] = {0, 1000};
    picture.ranges[int(AxisId::Left)] = {0, 100};
    return picture;
}

const QRectF Plot(10.5, 8, 380, 260);

QImage paintedBy(ChartOverlayItem &overlay)
{
    QImage image(400, 280, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    overlay.paint(&painter, nullptr, nullptr);
    return image;
}

// The picture of a chart painted whole by an overlay of its own, its series keeping nothing.
QImage paintedWhole(const ChartPicture &picture, const QRectF &plot = Plot)
{
    ChartPicture whole = picture;
    for (int k = 0; k < whole.doc.seriesCount(); ++k)
        whole.doc.series(k).forgetKept();
    ChartOverlayItem overlay(ChartOverlayItem::Layer::Series, whole, nullptr);
    overlay.setPlotArea(plot);
    return paintedBy(overlay);
}

struct ChartOverlayTest : ::testing::Test
{
    ChartOverlayTest()
        : overlay(ChartOverlayItem::Layer::Series, picture, nullptr)
    {
        overlay.setPlotArea(Plot);
    }

    QImage painted() { return paintedBy(overlay); }

    // Starts a painting aside and waits for its picture; false if it did not start or never came.
    bool paintedAside(const std::function<void()> &meanwhile = {})
    {
        bool arrived = false;
        if (!overlay.paintSeriesAside(&context, [&arrived] { arrived = true; }))
            return false;
        if (meanwhile)
            meanwhile();
        return waitUntil([&arrived] { return arrived; });
    }

    QObject context; // outlives the overlay, as the view outlives the items on its chart
    ChartPicture picture = manyLapsPicture();
    ChartOverlayItem overlay;
};

// The series painted aside are laid by the next paint as painted, and not painted again: the points let go of
// since (without a change of the picture) are still shown. The picture is the one the paint makes itself.
TEST_F(ChartOverlayTest, SeriesPaintedAsideAreLaidByTheNextPaint_Issue143)
{
    if (StripPainterCount() < 2)
        GTEST_SKIP() << "one thread paints every strip";
    const QImage direct = painted();
    ASSERT_TRUE(paintedAside());
    for (int k = 0; k < picture.doc.seriesCount(); ++k)
        picture.doc.series(k).points = {};
    EXPECT_LE(DifferingPixels(painted(), direct), 10);
}

// A picture painted for a chart that changed meanwhile, or for another screen, is not laid.
TEST_F(ChartOverlayTest, APictureOfAnOldChartOrAnotherScreenIsNotLaid_Issue143)
{
    if (StripPainterCount() < 2)
        GTEST_SKIP() << "one thread paints every strip";
    QImage blank(400, 280, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    painted();
    ASSERT_TRUE(paintedAside([this] {
        picture.doc.truncateSeries(0);
        overlay.pictureChanged();
    }));
    EXPECT_EQ(painted(), blank);

    picture = manyLapsPicture();
    overlay.pictureChanged();
    painted();
    ASSERT_TRUE(paintedAside());
    picture.doc.truncateSeries(0);
    QImage elsewhere(400, 280, QImage::Format_ARGB32_Premultiplied);
    elsewhere.fill(Qt::white);
    QPainter painter(&elsewhere);
    painter.translate(1, 0);
    overlay.paint(&painter, nullptr, nullptr);
    painter.end();
    EXPECT_EQ(elsewhere, blank);
}

// A chart that keeps its points, refreshed lap by lap, shows what a painting of the whole chart shows, though
// only around the new laps is painted again, with the chart, not aside: where the lines of two cars cross
// there, the car after lies on top.
TEST_F(ChartOverlayTest, AKeptChartRefreshedLapByLapShowsWhatAWholePaintingShows_Issue164)
{
    const ChartDoc whole = picture.doc;
    picture.doc = ChartDoc();
    KeepLaps(picture.doc, whole, 900);
    overlay.pictureChanged();
    EXPECT_LE(DifferingPixels(painted(), paintedWhole(picture)), 10);
    for (int laps = 901; laps <= 1000; laps += 11) {
        SCOPED_TRACE(laps);
        KeepLaps(picture.doc, whole, laps);
        overlay.pictureChanged();
        EXPECT_FALSE(overlay.paintSeriesAside(&context, [] {}));
        EXPECT_LE(DifferingPixels(painted(), paintedWhole(picture)), 10);
    }
}

// What the picture of the kept points was painted for changed: the chart is painted anew, as a painting of
// the whole chart shows it but where the picture laid over the plot rounds antialiased crossings a few levels
// apart.
TEST_F(ChartOverlayTest, AKeptChartIsPaintedAnewWhenWhatItsPictureShowsChanged_Issue164)
{
    const struct
    {
        const char *name;
        void (*change)(ChartPicture &, ChartOverlayItem &);
    } cases[] = {
        {"a series drawn again lower, as many points in its list",
         [](ChartPicture &p, ChartOverlayItem &) {
             ChartSeries &series = p.doc.series(3);
             const QList<ChartPoint> before = series.points;
             series.clear();
             for (const ChartPoint &point : before)
                 series.add(point.x, point.y - 30);
             series.recordKept();
         }},
        {"a series cut back below its kept points",
         [](ChartPicture &p, ChartOverlayItem &) { p.doc.series(5).cutBack(500); }},
        {"another range",
         [](ChartPicture &p, ChartOverlayItem &) {
             p.ranges[int(AxisId::Left)] = {10, 110};
         }},
        {"another colour", [](ChartPicture &p, ChartOverlayItem &) { p.doc.series(2).color = clBlack; }},
        {"a series gone", [](ChartPicture &p, ChartOverlayItem &) { p.doc.truncateSeries(8); }},
        {"another plot",
         [](ChartPicture &, ChartOverlayItem &overlay) { overlay.setPlotArea(Plot.adjusted(0, 0, -30, 0)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        picture = manyLapsPicture();
        const ChartDoc whole = picture.doc;
        picture.doc = ChartDoc();
        KeepLaps(picture.doc, whole, 1000);
        overlay.setPlotArea(Plot);
        overlay.pictureChanged();
        painted();
        c.change(picture, overlay);
        overlay.pictureChanged();
        EXPECT_LE(DifferingPixels(painted(), paintedWhole(picture, overlay.boundingRect())), 20);
    }
}

} // namespace
