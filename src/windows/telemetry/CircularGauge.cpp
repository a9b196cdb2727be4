/*
 * Draws a round dial whose geometry is worked out afresh from the widget's size and the value
 * range at each paint. The setters store their value and request a repaint when it was accepted or
 * differs. One conversion, angleOf, places the arc's end, the scale marks and the needle, so they
 * agree with each other.
 */
#include "windows/telemetry/CircularGauge.h"

#include "ui/grid/CellStyle.h"

#include <QPainter>
#include <QtMath>
#include <cmath>

namespace {

constexpr double StartAngle = 225;
constexpr double Sweep = 270;
// The arc width is given for a dial of this size and shrinks with it.
constexpr double DesignSide = 200;

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about six labelled parts.
double labelStep(double span)
{
    // The span must be above zero for the logarithm. A span of 300 gives rough 50 and power 10, so
    // the step is 50 and there are six parts; 8000 gives rough 1333 and a step of 2000, so four
    // parts.
    const double rough = span / 6;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough)
            return factor * power;
    // Reached when rough exceeds five times the power: a span of 400 gives rough 66.7 and so a
    // step of 100.
    return 10 * power;
}

QString labelText(double value, bool thousands)
{
    // Four significant digits without trailing zeros: 2500 in thousands reads "2.5".
    return QString::number(thousands ? value / 1000 : value, 'g', 4);
}

} // namespace

// The increment is raised to at least 1 because painting divides by it and takes remainders with
// it.
CircularGauge::CircularGauge(const QString &text, double minimum, double maximum, int increment, int arcWidth,
                             QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_value(minimum, maximum)
    , m_increment(std::max(1, increment))
    , m_arcWidth(arcWidth)
{
}

void CircularGauge::setValue(double value)
{
    if (m_value.set(value))
        update();
}

bool CircularGauge::setMaximum(double maximum)
{
    if (!m_value.setMaximum(maximum))
        return false;
    update();
    return true;
}

void CircularGauge::setColors(DialColors colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    update();
}

double CircularGauge::angleOf(double reading) const
{
    // The range must not be empty, as its width is the divisor. The middle of the range gives 225
    // - 135 = 90, straight up.
    const double fraction = (reading - m_value.minimum()) / (m_value.maximum() - m_value.minimum());
    return StartAngle - Sweep * std::clamp(fraction, 0.0, 1.0);
}

void CircularGauge::paintEvent(QPaintEvent *)
{
    // Two pixels are left for the outline, and a dial under 8 pixels is not drawn at all.
    const int side = std::min(width(), height()) - 2;
    if (side < 8)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QPointF centre = face.center();
    const QColor pen = ToQColor(m_colors.pen);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ToQColor(m_colors.background));
    painter.drawEllipse(face);

    // The arc from the minimum to the reading.
    const double arcWidth = std::max(2.0, m_arcWidth * side / DesignSide);
    // A pen stroke is centred on its path, so the rectangle shrinks by half the arc's width, plus
    // a gap of 2, to keep the stroke inside the face.
    const QRectF arc =
        face.adjusted(arcWidth / 2 + 2, arcWidth / 2 + 2, -arcWidth / 2 - 2, -arcWidth / 2 - 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(pen, arcWidth, Qt::SolidLine, Qt::FlatCap));
    const double readingAngle = angleOf(m_value.reading());
    // drawArc counts in sixteenths of a degree and a negative span runs clockwise: at half scale
    // it is (90 - 225) * 16 = -2160.
    painter.drawArc(arc, int(StartAngle * 16), int((readingAngle - StartAngle) * 16));

    // Scale marks inside the arc: labelled ones every step, `m_increment` minor ones between.
    const double radius = arc.width() / 2 - arcWidth / 2 - 1;
    const double span = m_value.maximum() - m_value.minimum();
    const double step = labelStep(span);
    const bool thousands = m_value.maximum() >= 1000;
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPixelSize(std::max(6, side / 14));
    painter.setFont(font);
    const double minor = step / m_increment;
    // The sine is negated because widget y coordinates grow downwards while the angles count
    // counter-clockwise.
    const auto pointAt = [&](double angle, double r) {
        return centre +
               QPointF(r * std::cos(qDegreesToRadians(angle)), -r * std::sin(qDegreesToRadians(angle)));
    };
    // Each reading is computed from the index, so rounding errors do not add up, and the small
    // allowance keeps the mark at the maximum. With step 50 and increment 5 the marks are 10 apart
    // and every fifth is labelled.
    for (int i = 0; i * minor <= span + minor / 1000; ++i) {
        const double reading = m_value.minimum() + i * minor;
        const double angle = angleOf(reading);
        const bool labelled = i % m_increment == 0;
        painter.setPen(QPen(pen, labelled ? 2 : 1));
        painter.drawLine(pointAt(angle, radius),
                         pointAt(angle, radius - (labelled ? side / 14.0 : side / 28.0)));
        if (labelled) {
            const QPointF at = pointAt(angle, radius - side / 7.0);
            painter.drawText(QRectF(at.x() - side / 8.0, at.y() - side / 24.0, side / 4.0, side / 12.0),
                             Qt::AlignCenter, labelText(reading, thousands));
        }
    }

    // The caption and the reading below the hub, the needle above them.
    font.setPixelSize(std::max(7, side / 10));
    painter.setFont(font);
    painter.setPen(pen);
    const QRectF below(face.left(), centre.y() + side / 8.0, face.width(), side / 8.0);
    painter.drawText(below, Qt::AlignCenter, thousands ? m_text + QStringLiteral(" x1000") : m_text);
    painter.drawText(below.translated(0, side / 8.0), Qt::AlignCenter,
                     QString::number(std::nearbyint(m_value.reading()), 'f', 0));
    painter.setPen(QPen(pen, std::max(2.0, side / 50.0), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, pointAt(readingAngle, radius - side / 20.0));
    // The hub is drawn last and covers the needle's inner end.
    painter.setBrush(pen);
    painter.drawEllipse(centre, side / 25.0, side / 25.0);
}

void CircularGauge::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}
