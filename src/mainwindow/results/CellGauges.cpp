/*
 * Paints two kinds of cell picture, a battery and a pressure box, each into a fresh image of the
 * cell's size. Both start from a background matching the grid, lay colour on it and then draw
 * frames over that colour, so the order of the drawing steps matters. The shapes go through
 * clipped pixel helpers; just the pressure text needs a QPainter and the caller's font.
 */
#include "mainwindow/results/CellGauges.h"

#include "session/CompetitorInfo.h"

#include <QPainter>
#include <array>
#include <cmath>

namespace {

constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Silver = 0xFFC0C0C0;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Green = 0xFF00FF00;
constexpr QRgb WhiteSmoke = 0xFFF5F5F5;
constexpr QRgb Blue = 0xFF0000FF;

// Indexed by segment, so a colour belongs to a place in the battery, not to the level: at 46 the
// lit segments are red, red, yellow, yellow and orange.
constexpr std::array<QRgb, 10> LevelColors{0xFFFF0000, 0xFFFF0000, 0xFFFFFF00, 0xFFFFFF00, 0xFFFFA500,
                                           0xFFFFA500, 0xFF00FF00, 0xFF00FF00, 0xFF00FFFF, 0xFF00FFFF};

QImage blankCell(QSize cell, bool blackGrid)
{
    // At least one pixel each way, because a QImage of zero size is null and could not be painted.
    QImage image(cell.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    image.fill(blackGrid ? Black : White);
    return image;
}

// Fills x in [left, right) and y in [top, bottom): the half-open rectangles the gauge is laid out in.
void fill(QImage &image, int left, int top, int right, int bottom, QRgb color)
{
    // Clipping here lets callers pass rectangles that overrun a small cell, since setPixel needs
    // coordinates inside the image.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.width());
    bottom = std::min(bottom, image.height());
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            image.setPixel(x, y, color);
}

// A one-pixel frame just inside the half-open rectangle.
void frame(QImage &image, int left, int top, int right, int bottom, QRgb color)
{
    if (right <= left || bottom <= top)
        return;
    fill(image, left, top, right, top + 1, color);
    fill(image, left, bottom - 1, right, bottom, color);
    fill(image, left, top, left + 1, bottom, color);
    fill(image, right - 1, top, right, bottom, color);
}

} // namespace

QImage DrawHybridGaugeCell(const TCompetitorInfo &car, QSize cell, bool blackGrid)
{
    QImage image = blankCell(cell, blackGrid);
    const TTelemetryData &telemetry = car.Telemetry;
    // NaN and infinity count as an empty battery; the clamp below could not remove a NaN.
    const double level = std::isfinite(telemetry.HybridRemain) ? telemetry.HybridRemain : 0.0;
    const double rounded = std::nearbyint(std::clamp(level, -1000.0, 1000.0)); // halves to even
    const int width = image.width();
    const int height = image.height();
    // A 65-pixel cell gives segments of 6 pixels, each with a one-pixel gap. Below 15 pixels the
    // segment is 0 and no bar or body frame appears.
    const int segment = (width - 5) / 10;
    const int gap = segment > 2 ? 1 : 0;
    const int left = 1;
    const int top = 1;
    const int right = 10 * segment;
    const int bottom = height - 2;
    for (int k = 0; k < 10; ++k) {
        // A segment lights once the level passes its lower edge: 41 lights five segments, 40
        // lights four.
        if (rounded <= 10.0 * k)
            continue;
        const QRgb color = telemetry.DeployActive ? WhiteSmoke : telemetry.RegenActive ? Blue : LevelColors[k];
        fill(image, left + k * segment + gap, top, left + (k + 1) * segment, bottom, color);
    }
    frame(image, left, top, right, bottom, Silver);
    const int quarter = (height - 3) / 4;
    frame(image, right, top + quarter, right + 3, bottom - quarter, Silver);
    return image;
}

QImage DrawFireBottleCell(const TCompetitorInfo &car, QSize cell, bool blackGrid, const QFont &font)
{
    QImage image = blankCell(cell, blackGrid);
    const double pressure = car.Telemetry.FireBottlePressure;
    QColor textColor = blackGrid ? Qt::white : Qt::black;
    // The unrounded pressure decides, so 219.6 reads 220 but stays without green. The fill covers
    // the whole image and must come before the red frame.
    if (pressure >= 220) {
        image.fill(Green);
        textColor = Qt::black;
    }
    if (!car.Telemetry.FireBottleSwitch)
        frame(image, 0, 0, image.width(), image.height(), Red);
    const QString text = std::isfinite(pressure) ? QString::number(pressure, 'f', 0) : QString();
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(textColor);
    painter.setClipRect(image.rect());
    const QFontMetrics metrics(font);
    const int x = image.width() - 5 - metrics.horizontalAdvance(text);
    painter.drawText(QPoint(x, 1 + metrics.ascent()), text);
    return image;
}
