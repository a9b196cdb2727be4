/*
 * Compares a picture painted by PaintInStrips with the same picture painted in one go, pixel by
 * pixel. painted() renders either way from one Placement and one set of layers, and
 * largestDifference() reduces two results to a single number that the tests hold against a
 * tolerance of 2. Further tests reuse the strip images for a second paint and try a painter that
 * records instead of filling pixels.
 */
#include "ui/widgets/StripPainting.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Five layers use each of the five colours in paintLayer once.
constexpr int LayerCount = 5;
constexpr int StripCount = 4;

// Each layer draws antialiased, half-transparent lines across the whole picture that cross the lines below
// it, so a strip laid a pixel off, at the wrong scale or with a pixel painted twice changes the picture;
// `phase` moves them.
void paintLayer(QPainter &painter, int layer, double phase = 0)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colors[] = {Qt::red, Qt::blue, Qt::darkGreen, Qt::magenta, Qt::black};
    QColor color = colors[layer % 5];
    color.setAlpha(160);
    painter.setPen(QPen(color, 1.5));
    QPolygonF line;
    // 61 points, from x = 5 to 5 + 60 * 3.3 = 203, so the line runs through nearly the full width
    // of the areas painted below.
    for (int i = 0; i <= 60; ++i)
        line << QPointF(5 + i * 3.3, 20 + 40 * std::sin(i * 0.3 + layer + phase) + layer * 9);
    painter.drawPolyline(line);
    // The phase moves the block too: 0.8 shifts it by 40 * 0.8 = 32 units, more than its own width
    // of 30.
    painter.fillRect(QRectF(30 + layer * 25 + 40 * phase, 15 + layer * 7, 30, 20), color);
}

// The largest difference of one colour channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Reading rows as QRgb relies on a 32-bit format, which painted() gives its images. They
        // are filled with opaque white first, so premultiplied colours equal the plain ones and
        // alpha can be left out.
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(rowA[x]) - qRed(rowB[x])),
                                std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                std::abs(qBlue(rowA[x]) - qBlue(rowB[x]))});
        }
    }
    return largest;
}

// Where a picture goes: device pixels per unit, the painter's offset, and the area that is clipped
// and cut into strips.
struct Placement
{
    qreal ratio;
    QPointF shift;
    QRectF area;
};

QImage painted(const Placement &placement, bool inStrips, double phase, StripImages &images)
{
    // Sized in device pixels: a ratio of 2 gives 480 by 280, while the drawing coordinates stay
    // 240 by 140.
    QImage image(QSize(240, 140) * placement.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(placement.ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(placement.shift);
    // Set for both ways of painting, so that they leave the same surroundings white and differ
    // only in how the area was filled.
    painter.setClipRect(placement.area);
    // Holds nothing but its own copy of the phase, so strips painted at the same time share no
    // state through it.
    const auto paint = [phase](QPainter &stripPainter) {
        for (int layer = 0; layer < LayerCount; ++layer)
            paintLayer(stripPainter, layer, phase);
    };
    if (inStrips)
        PaintInStrips(painter, placement.area, StripCount, images,
                      [&](QPainter &stripPainter, int, const QRectF &) { paint(stripPainter); });
    else
        paint(painter);
    return image;
}

// Starts with empty strip images, for tests that do not care about reuse.
QImage painted(const Placement &placement, bool inStrips, double phase = 0)
{
    StripImages images;
    return painted(placement, inStrips, phase, images);
}

} // namespace

TEST(StripPaintingTest, StripsPaintedOnThreadsMakeThePictureThatPaintingItWholeMakes)
{
    // A plain case, one with fractional offsets and sizes so that strip edges fall between pixels,
    // and one at two device pixels per unit.
    const Placement placements[] = {
        {1, {}, QRectF(0, 0, 220, 120)},
        {1, {3.5, 1.25}, QRectF(10.5, 7.25, 200.3, 100.6)},
        {2, {0.75, 2.5}, QRectF(10.25, 7.75, 200, 100)},
    };
    for (const Placement &placement : placements) {
        SCOPED_TRACE(placement.ratio);
        const QImage inStrips = painted(placement, true);
        // Up to 2 of 255 steps per channel are allowed for rounding in blending.
        EXPECT_LE(largestDifference(inStrips, painted(placement, false)), 2);
        // A pixel's shift is more than the tolerance.
        EXPECT_GT(
            largestDifference(
                inStrips, painted({placement.ratio, placement.shift + QPointF(1, 0), placement.area}, false)),
            2);
    }
}

TEST(StripPaintingTest, ImagesKeptFromTheLastPaintShowNothingOfIt)
{
    const Placement placement{1, {3.5, 1.25}, QRectF(10.5, 7.25, 200.3, 100.6)};
    StripImages images;
    // Fills the images with phase 0; the next paint uses phase 0.8, so left-over pixels would show
    // lines and blocks where the whole picture has none.
    painted(placement, true, 0, images);
    EXPECT_LE(largestDifference(painted(placement, true, 0.8, images), painted(placement, false, 0.8)), 2);
}

TEST(StripPaintingTest, APainterThatIsNotAScreensPaintsTheWholeAreaAsOneStrip)
{
    // A QPicture records drawing commands and has no pixels to put strips into.
    QPicture picture;
    QPainter painter(&picture);
    QList<std::pair<int, QRectF>> strips;
    StripImages images;
    PaintInStrips(painter, QRectF(0, 0, 100, 100), StripCount, images,
                  [&strips](QPainter &, int strip, const QRectF &place) {
                      strips.append({strip, place});
                  });
    // Four strips were asked for, yet the callback must run once, with index 0 and the full area.
    EXPECT_EQ(strips, (QList<std::pair<int, QRectF>>{{0, QRectF(0, 0, 100, 100)}}));
}
