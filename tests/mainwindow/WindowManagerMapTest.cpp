/*
 * Checks the arithmetic of the window manager's preview on plain rectangles and points, with no
 * window opened. Desktop coordinates are taken from the desktop's own corner and scaled, and the
 * way back, the drag target, the arrangements and the typed refresh interval are compared with
 * values worked out by hand.
 */
#include "mainwindow/WindowManagerMap.h"

#include <gtest/gtest.h>

TEST(WindowManagerMap, ScalesTwoMonitorsIntoThePreviewRoundingHalvesToEven)
{
    // The smaller of the two ratios is expected: 635 / 3840 is about 0.165, while 337 / 1080 is
    // about 0.312.
    const QRect desktop(0, 0, 3840, 1080);
    const double scale = PreviewScale(QSize(635, 337), desktop);
    EXPECT_DOUBLE_EQ(scale, 635.0 / 3840.0);
    // 1920 × 635 / 3840 = 317.5 → 318 (even); 1080 × scale = 178.59 → 179.
    EXPECT_EQ(MapToPreview(QRect(1920, 0, 1920, 1080), desktop, scale), QRect(318, 0, 317, 179));
    EXPECT_EQ(MapToPreview(QPoint(1920 + 6, 0), desktop, 0.5), QPoint(963, 0));
    EXPECT_EQ(MapToPreview(QPoint(5, 0), desktop, 0.5), QPoint(2, 0)); // 2.5 → 2

    const QRect leftOfPrimary(-1920, -100, 3840, 1180);
    EXPECT_EQ(MapToPreview(QPoint(-1920, -100), leftOfPrimary, 0.25), QPoint(0, 0));
    // The way back divides and then adds the corner: 480 / 0.25 - 1920 = 0 and 25 / 0.25 - 100 =
    // 0.
    EXPECT_EQ(MapFromPreview(QPoint(480, 25), leftOfPrimary, 0.25), QPoint(0, 0));
    EXPECT_EQ(WindowManagerCaption(leftOfPrimary),
              QStringLiteral("Window Manager (Beta) Desktop:3840x1180 (-1920,-100)"));
}

TEST(WindowManagerMap, OnlyALeftDragOfAnotherWindowMovesIt)
{
    const QPoint thumbnail(100, 50);
    // The thumbnail moves by the drag's distance, (25 - 5, 15 - 5) = (20, 10), wherever it was
    // gripped.
    EXPECT_EQ(ThumbnailDropTarget(thumbnail, {5, 5}, {25, 15}, true, false), QPoint(120, 60));
    EXPECT_FALSE(ThumbnailDropTarget(thumbnail, {5, 5}, {25, 15}, false, false));
    EXPECT_FALSE(ThumbnailDropTarget(thumbnail, {5, 5}, {25, 15}, true, true));
}

TEST(WindowManagerMap, CascadesStacksAndCentres)
{
    const QRect desktop(0, 0, 1920, 1080);
    const QList<QRect> windows{{300, 300, 400, 200}, {10, 10, 801, 601}, {700, 5, 100, 100}};
    EXPECT_EQ(CascadePositions(windows, desktop), (QList<QPoint>{{0, 0}, {50, 50}, {100, 100}}));
    // Three windows share the height, 1080 / 3 = 360 each, and keep their left edges.
    EXPECT_EQ(StackPositions(windows, desktop), (QList<QPoint>{{300, 0}, {10, 360}, {700, 720}}));
    // Halves are cut here, not rounded to even: (1920 - 801) / 2 = 559.5 gives 559.
    EXPECT_EQ(CenterPositions(windows, desktop), (QList<QPoint>{{760, 440}, {559, 239}, {910, 490}}));
    EXPECT_TRUE(StackPositions({}, desktop).isEmpty());
    EXPECT_EQ(CascadePositions(windows, QRect(-1920, 0, 3840, 1080))[1], QPoint(-1870, 50));
}

TEST(WindowManagerMap, RefreshIntervalAcceptsOnlyAWholeNumberOfZeroOrMore)
{
    EXPECT_EQ(RefreshIntervalAnswer(QStringLiteral(" 250 ")), 250);
    EXPECT_EQ(RefreshIntervalAnswer(QStringLiteral("0")), 0);
    EXPECT_FALSE(RefreshIntervalAnswer(QStringLiteral("-5")));
    EXPECT_FALSE(RefreshIntervalAnswer(QStringLiteral("fast")));
    EXPECT_FALSE(RefreshIntervalAnswer(QString()));
}
