#include "mainwindow/results/CellGauges.h"

#include "session/CompetitorInfo.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

TCompetitorInfo hybridCar(double level, bool plus = false, bool star = false)
{
    TCompetitorInfo car;
    car.Telemetry.HybridRemain = level;
    car.Telemetry.DeployActive = plus;
    car.Telemetry.RegenActive = star;
    return car;
}

// Segments lit on a 35 px gauge: each segment's last column, just below the frame (the last segment
// reaches past the body, under the terminal's rows).
int litSegments(const QImage &image)
{
    int lit = 0;
    for (int k = 0; k < 10; ++k)
        if (image.pixel(3 + k * 3, 2) != 0xFFFFFFFF)
            ++lit;
    return lit;
}

} // namespace

TEST(CellGaugesTest, HybridGaugeLightsASegmentPerFullTenPercent)
{
    const std::vector<std::pair<double, int>> cases{{0, 0}, {10, 1}, {35, 4}, {91, 10}, {100, 10}, {10.5, 1},
                                                    {-5, 0}};
    for (const auto &[level, segments] : cases) {
        const QImage image = DrawHybridGaugeCell(hybridCar(level), QSize(35, 20), false);
        ASSERT_EQ(image.size(), QSize(35, 20));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(litSegments(image), segments) << level;
    }
    const QImage full = DrawHybridGaugeCell(hybridCar(100), QSize(35, 20), false);
    EXPECT_EQ(full.pixel(3, 10), 0xFFFF0000u);  // red first
    EXPECT_EQ(full.pixel(24, 10), 0xFF00FF00u); // green eighth (x = 1 + 7 × 3 + 1 = 23, 24)
    EXPECT_EQ(full.pixel(27, 10), 0xFF00FFFFu); // aqua ninth
}

TEST(CellGaugesTest, HybridGaugeLayoutFollowsTheCellWidth)
{
    // 35 px: 3 px pitch, 2 px lit with a 1 px gap before each.
    const QImage wide = DrawHybridGaugeCell(hybridCar(100), QSize(35, 20), false);
    EXPECT_EQ(wide.pixel(4, 10), 0xFFFFFFFFu); // the gap before the second segment
    EXPECT_EQ(wide.pixel(5, 10), 0xFFFF0000u);
    EXPECT_EQ(wide.pixel(6, 10), 0xFFFF0000u);
    // 34 px: 2 px segments without gaps.
    const QImage narrow = DrawHybridGaugeCell(hybridCar(100), QSize(34, 20), false);
    for (int x = 2; x < 19; ++x)
        EXPECT_NE(narrow.pixel(x, 10), 0xFFFFFFFFu) << x;
    // Frame and terminal in silver; outside them the background.
    EXPECT_EQ(wide.pixel(1, 1), 0xFFC0C0C0u);
    EXPECT_EQ(wide.pixel(29, 17), 0xFFC0C0C0u);
    EXPECT_EQ(wide.pixel(32, 10), 0xFFC0C0C0u); // terminal's right side
    EXPECT_EQ(wide.pixel(31, 2), 0xFFFFFFFFu);  // above the terminal
    EXPECT_EQ(wide.pixel(0, 0), 0xFFFFFFFFu);

    const QImage empty = DrawHybridGaugeCell(hybridCar(0), QSize(35, 20), true);
    EXPECT_EQ(empty.pixel(0, 0), 0xFF000000u); // black grid, black picture
    EXPECT_EQ(empty.pixel(5, 10), 0xFF000000u);
    EXPECT_EQ(empty.pixel(1, 10), 0xFFC0C0C0u);
}

TEST(CellGaugesTest, HybridStatesColourEverySegment)
{
    EXPECT_EQ(DrawHybridGaugeCell(hybridCar(100, true, true), QSize(35, 20), false).pixel(27, 10), 0xFFF5F5F5u);
    EXPECT_EQ(DrawHybridGaugeCell(hybridCar(100, false, true), QSize(35, 20), false).pixel(3, 10), 0xFF0000FFu);
    // Cells too small for a gauge still give a picture of their size.
    EXPECT_EQ(DrawHybridGaugeCell(hybridCar(50), QSize(3, 2), false).size(), QSize(3, 2));
}

TEST(CellGaugesTest, FireBottleIsGreenFromItsFullPressureAndFramedRedWhileDisarmed)
{
    const QFont font(QStringLiteral("Sans"), 8);
    TCompetitorInfo car;
    car.Telemetry.FireBottleSwitch = true;
    car.Telemetry.FireBottlePressure = 219.6;
    QImage image = DrawFireBottleCell(car, QSize(40, 18), false, font);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(39, 17), 0xFFFFFFFFu);
    bool dark = false;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 40; ++x)
            dark = dark || qGray(image.pixel(x, y)) < 100;
    EXPECT_TRUE(dark); // the value is drawn

    car.Telemetry.FireBottlePressure = 220;
    image = DrawFireBottleCell(car, QSize(40, 18), true, font);
    EXPECT_EQ(image.pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(39, 17), 0xFF00FF00u);

    car.Telemetry.FireBottleSwitch = false;
    image = DrawFireBottleCell(car, QSize(40, 18), true, font);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(39, 9), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(1, 1), 0xFF00FF00u);
    car.Telemetry.FireBottlePressure = 100;
    image = DrawFireBottleCell(car, QSize(40, 18), true, font);
    EXPECT_EQ(image.pixel(20, 0), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(1, 1), 0xFF000000u);
}
