#include "ui/widgets/ChartOverlay.h"

#include "ManyLapsDoc.h"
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

struct ChartOverlayTest : ::testing::Test
{
    ChartOverlayTest()
        : overlay(ChartOverlayItem::Layer::Series, picture, nullptr)
    {
        overlay.setPlotArea(QRectF(10.5, 8, 380, 260));
    }

    QImage painted()
    {
        QImage image(400, 280, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        overlay.paint(&painter, nullptr, nullptr);
        return image;
    }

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

} // namespace
