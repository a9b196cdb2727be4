/*
 * Checks that a picture of the chart's series, painted in full at 990 laps, still holds once the
 * doc has grown to 991 and can then be brought up to date in place. The axis ranges are set by
 * hand and stay the same while the doc grows. The boxes the update reports are then measured for
 * position and total area.
 */
#include "ui/widgets/KeptSeriesPicture.h"

#include "ManyLapsDoc.h"
#include "support/KeptLapsChart.h"
#include "ui/widgets/ChartSeriesPainting.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A refresh that brings the lap chart a lap on paints again only around the new lap: a sliver of the plot at
// its right end.
TEST(KeptSeriesPictureTest, ALapMorePaintsAgainOnlyAroundTheNewLap_Issue164)
{
    const ChartDoc whole = ManyLapsDoc();
    ChartPicture picture;
    picture.ranges[int(AxisId::Bottom)] = {0, 1000};
    picture.ranges[int(AxisId::Left)] = {0, 100};
    KeepLaps(picture.doc, whole, 990);
    const QRectF plot(10.5, 8, 380, 260);
    QImage screen(400, 280, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&screen);
    painter.setRenderHint(QPainter::Antialiasing);
    const StripTarget target = StripTarget::of(painter);
    ASSERT_TRUE(target.isValid());

    KeptSeriesPicture kept;
    MarkerStamps stamps;
    const ChartSeriesPainting painting(picture, plot);
    kept.take(PaintStripPicture(target, plot, 1, std::make_shared<StripImages>(),
                                [&](QPainter &strip, int, const QRectF &area) {
                                    painting.paintStrip(strip, area, stamps);
                                }),
              picture, plot);
    KeepLaps(picture.doc, whole, 991);
    ASSERT_TRUE(kept.holds(picture, plot, target));
    kept.update(picture, stamps);

    // The pixel of lap 950 on the axis of 0 to 1000: 10.5 + 380 * 0.95 = 371.5, about 15 pixels
    // left of lap 990.
    const double lapBefore = plot.left() + plot.width() * 950 / 1000;
    double area = 0;
    // With no boxes the loop would check nothing and an area of 0 would pass.
    ASSERT_FALSE(kept.lastUpdated().isEmpty());
    for (const QRect &box : kept.lastUpdated()) {
        EXPECT_GE(box.left(), lapBefore);
        area += double(box.width()) * box.height();
    }
    EXPECT_LT(area, 0.05 * plot.width() * plot.height());
}

} // namespace
