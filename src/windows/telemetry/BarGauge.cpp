/*
 * Paints a percentage as a bar rising from the bottom with its number on top, repainting only when
 * the stored reading changes.
 */
#include "windows/telemetry/BarGauge.h"

#include "ui/grid/CellStyle.h"

#include <QPainter>

BarGauge::BarGauge(TColor background, TColor bar, QWidget *parent)
    : QWidget(parent)
    , m_background(background)
    , m_bar(bar)
{
}

void BarGauge::setValue(int percent)
{
    const int before = m_value.reading();
    m_value.set(percent);
    if (m_value.reading() != before)
        update();
}

void BarGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect face = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(face, ToQColor(m_background));
    // Whole-number division rounds down: 45% of a 150 pixel face gives 67 rows. QRect's bottom()
    // is its last row, hence the + 1 that makes the bar end exactly there.
    const int barHeight = face.height() * m_value.reading() / 100;
    painter.fillRect(QRect(face.left(), face.bottom() - barHeight + 1, face.width(), barHeight),
                     ToQColor(m_bar));
    painter.setPen(Qt::black);
    painter.drawRect(face);
    QFont font = painter.font();
    font.setPixelSize(qBound(6, width() / 3, 14));
    painter.setFont(font);
    painter.drawText(face, Qt::AlignCenter, QString::number(m_value.reading()) + u'%');
}
