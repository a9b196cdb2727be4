/*
 * Draws a horizontal gauge whose needle follows the last accepted value. setValue passes a value
 * to the range check and asks for a repaint; paintEvent then derives the whole picture from the
 * widget's size and the stored reading. Later drawing covers earlier drawing, so the scale comes
 * first, then the shading and last the needle.
 */
#include "windows/telemetry/LinearGauge.h"

#include <QPainter>

namespace {

constexpr int NeedleWidth = 10;

} // namespace

LinearGauge::LinearGauge(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void LinearGauge::setValue(double value)
{
    // A refused value changes nothing, so it costs no repaint.
    if (m_value.set(value))
        update();
}

void LinearGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the needle plus 2 pixels, 7 in all, keeps the needle inside the widget at both ends of
    // the range.
    const int margin = NeedleWidth / 2 + 2;
    const QRect scale = rect().adjusted(margin, margin, -margin, -margin);
    if (scale.width() < 2 || scale.height() < 2)
        return;
    const auto xOf = [&](double reading) {
        // On a scale 200 pixels wide, a reading of 50 lies 150 / 200 along, 150 pixels from the
        // left.
        return scale.left() +
               (reading - m_value.minimum()) / (m_value.maximum() - m_value.minimum()) * scale.width();
    };

    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(qBound(6, height() / 4, 24));
    painter.setFont(font);
    const int textHeight = QFontMetrics(font).height();
    const int trackBottom = scale.bottom() - textHeight;
    // The track keeps a height of 4 when the labels take up nearly all the room.
    const QRectF track(scale.left(), scale.top(), scale.width(), std::max(4, trackBottom - scale.top()));

    painter.setPen(Qt::white);
    painter.drawLine(QPointF(track.left(), track.bottom()), QPointF(track.right(), track.bottom()));
    for (int mark = 0; mark <= 4; ++mark) {
        const double x = track.left() + track.width() * mark / 4;
        painter.drawLine(QPointF(x, track.bottom()), QPointF(x, track.bottom() - track.height() / 4));
    }
    const QRect labels(scale.left(), scale.bottom() - textHeight, scale.width(), textHeight);
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Left"));
    painter.drawText(labels, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Right"));

    const double split = xOf(m_split);
    const double needle = xOf(m_value.reading());
    // The needle may stand on either side of the split, so the smaller x is the left edge and the
    // width is taken without its sign.
    painter.fillRect(QRectF(std::min(split, needle), track.top() + track.height() / 3,
                            std::abs(needle - split), track.height() / 3),
                     QColor(192, 192, 192, 110));
    painter.fillRect(QRectF(needle - NeedleWidth / 2.0, track.top(), NeedleWidth, track.height()),
                     QColor(192, 192, 192));
    painter.fillRect(QRectF(needle - 1, track.top(), 2, track.height() / 3), Qt::red);
}
