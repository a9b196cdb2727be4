#include "maps/cars/MarkerShapes.h"

#include "maps/cars/MarkerPainter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(MarkerShapes, CirclePointsGrowWithTheRadius)
{
    const struct
    {
        int size;
        bool flash;
        int ms;
        int points;
    } cases[] = {{8, false, 0, 8},   {16, false, 0, 16}, {17, false, 0, 32},
                 {33, false, 0, 64}, {7, true, 500, 16}, {7, true, 250, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QPolygon circle = CirclePolygon(100, 100, c.size, c.size / 2, c.flash, c.ms);
        EXPECT_EQ(circle.size(), c.points);
        EXPECT_EQ(circle[0], QPoint(100, 100 + c.size + (c.points == 16 && c.flash ? 2 : 0)));
    }
}

TEST(MarkerShapes, DiamondAndSquareCorners)
{
    // Size 4: half diagonal 4 + Round(0.828) = 5, one pixel more right and below.
    EXPECT_EQ(DiamondPolygon(50, 50, 4, 4, false),
              QPolygon({{50, 45}, {56, 50}, {50, 56}, {45, 50}, {50, 45}}));
    EXPECT_EQ(SquarePolygon(50, 50, 3, 2, true, 100), QPolygon({{46, 47}, {46, 53}, {54, 53}, {54, 47}}));
    EXPECT_EQ(SquarePolygon(50, 50, 3, 2, true, 600), QPolygon({{47, 48}, {47, 52}, {53, 52}, {53, 48}}));
}

TEST(MarkerShapes, StretchOverTheStartFinishLine)
{
    // Forwards from 9990 m over 50 m on a 10,000-point outline.
    const StretchPlan forwards = StretchIndexLists(9990, 50, 10, 9999);
    ASSERT_EQ(forwards.polylines.size(), 1);
    EXPECT_EQ(forwards.polylines[0], QList<int>({9990, 1, 11, 21, 31, 51}));

    // From 9950 m with its end 30 m past the line: two polylines.
    const StretchPlan split = StretchIndexLists(9950, -9920, 10, 9999);
    ASSERT_EQ(split.polylines.size(), 2);
    EXPECT_EQ(split.polylines[0], QList<int>({9950, 9960, 9970, 9980, 9990, 9999, 9999, 9999}));
    EXPECT_EQ(split.polylines[1], QList<int>({0, 10, 20, 30, 30, 30, 30, 30}));

    // No longer than a step: a dot; a smoothing of 0 steps by one metre.
    EXPECT_EQ(StretchIndexLists(120.7, 5, 10, 9999).dot, 120);
    EXPECT_EQ(StretchIndexLists(0, 3, 0, 9999).polylines.value(0).size(), 4);
}

TEST(MarkerPainter, StretchDotAndColour)
{
    EXPECT_EQ(StretchColor(-1, clFuchsia), clFuchsia);
    EXPECT_EQ(StretchColor(clRed, clFuchsia), clRed);

    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QList<QPoint> outline;
    for (int d = 0; d < 80; ++d)
        outline.append(QPoint(10 + d, 50));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawTrackStretch(painter, outline, 40, 5, clRed, 10, 8);
    }
    // A dot of radius 8 in the colour with a black edge; nothing drawn far along the outline.
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(75, 50), QColor(Qt::white));
}

TEST(MarkerPainter, FlashingCircleTurnsRedOrYellow)
{
    QImage image(60, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        MarkerPaint paint;
        paint.flash = true;
        paint.fill = QColor(0, 0, 255);
        drawCircle(painter, 15, 15, 8, 8, paint);
        paint.fill = QColor(255, 0, 0);
        drawCircle(painter, 45, 15, 8, 8, paint);
    }
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(45, 15), QColor(Qt::yellow));
}

} // namespace
