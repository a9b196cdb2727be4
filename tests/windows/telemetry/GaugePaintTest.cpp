#include "windows/telemetry/BarGauge.h"
#include "windows/telemetry/CircularGauge.h"
#include "windows/telemetry/LinearGauge.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The gauge drawn over black, as the window shows it.
QImage rendered(QWidget &gauge, QSize size)
{
    gauge.resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    gauge.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

// The bar rises from the bottom to its share of the height; beyond 100 it is full.
TEST(GaugePaintTest, BarHeightFollowsTheReading)
{
    BarGauge bar(clMoneyGreen, clLime);
    const QColor lime(Qt::green);
    const QColor background(0xC0, 0xDC, 0xC0);
    bar.setValue(50);
    QImage image = rendered(bar, QSize(40, 101));
    EXPECT_EQ(at(image, 2, 95), lime);
    EXPECT_EQ(at(image, 2, 55), lime);
    EXPECT_EQ(at(image, 2, 45), background);
    bar.setValue(150);
    image = rendered(bar, QSize(40, 101));
    EXPECT_EQ(at(image, 2, 3), lime);
}

// The silver needle stands on the side of its reading; the window's colour shows through elsewhere.
TEST(GaugePaintTest, SteeringNeedleOnTheSideOfItsReading)
{
    LinearGauge steering;
    const QColor silver(192, 192, 192);
    struct Case
    {
        double reading;
        int needleX; // 7 + (reading + 100) / 200 × 186
        int emptyX;
    } cases[] = {{-60, 44, 156}, {60, 156, 44}};
    for (const Case &c : cases) {
        steering.setValue(c.reading);
        const QImage image = rendered(steering, QSize(200, 80));
        EXPECT_EQ(at(image, c.needleX, 40), silver) << c.reading;
        EXPECT_EQ(at(image, c.emptyX, 40), QColor(Qt::black)) << c.reading;
    }
    steering.setValue(150); // refused: the needle stays at 60
    EXPECT_EQ(at(rendered(steering, QSize(200, 80)), 156, 40), silver);
}

// The arc runs in the pen colour from the minimum to the reading over the face's colour; at half the range
// the needle points straight up.
TEST(GaugePaintTest, DialArcAndNeedleInTheBandColours)
{
    CircularGauge speed(QStringLiteral("Speed"), 0, 255, 5, 25);
    speed.setColors({clGreen, clLime});
    speed.setValue(127.5);
    const QImage image = rendered(speed, QSize(200, 200));
    const QColor lime(Qt::green);
    const QColor green(0, 0x80, 0);
    EXPECT_EQ(at(image, 15, 100), lime);   // the arc at nine o'clock
    EXPECT_EQ(at(image, 185, 100), green); // no arc yet at three o'clock
    EXPECT_EQ(at(image, 100, 60), lime);   // the needle
    EXPECT_EQ(at(image, 130, 75), green);  // the face
}
