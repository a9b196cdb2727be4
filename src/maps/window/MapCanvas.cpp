/*
 * Paints the map image with its labels on top and turns mouse and key events into signals. Each
 * setter stores its value and calls update(), so the change shows at the next paintEvent. A left
 * press on a label stores its index in m_heldLabel; moves and the release then go out as label
 * signals, and otherwise as map signals.
 */
#include "maps/window/MapCanvas.h"

#include "ui/grid/CellStyle.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

MapCanvas::MapCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imgWTrack"));
    // Qt no longer clears the background, so paintEvent must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are then reported with no button held too.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void MapCanvas::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void MapCanvas::setLabels(const QList<MapLabelHandle> &labels)
{
    m_labels = labels;
    update();
}

void MapCanvas::setLabelFont(const QFont &font)
{
    m_labelFont = font;
    update();
}

void MapCanvas::setCustomLabelFonts(const QList<QFont> &fonts)
{
    m_customFonts = fonts;
    update();
}

int MapCanvas::labelAt(QPoint point) const
{
    // Backwards, because paintEvent draws later labels over earlier ones.
    for (qsizetype i = m_labels.size() - 1; i >= 0; --i)
        if (m_labels[i].visible && m_labels[i].rect().contains(point))
            return int(i);
    return -1;
}

void MapCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawImage(0, 0, m_image);
    for (const MapLabelHandle &label : std::as_const(m_labels)) {
        if (!label.visible)
            continue;
        const bool custom = label.kind == MapLabelHandle::Kind::Custom;
        // Custom labels are transparent: only their text is drawn.
        if (!custom)
            painter.fillRect(label.rect(), ToQColor(label.color));
        // A custom label's tag is its index in m_customFonts; past the end of that list the common
        // label font is used.
        painter.setFont(custom && label.tag < m_customFonts.size() ? m_customFonts[label.tag] : m_labelFont);
        painter.setPen(ToQColor(label.textColor));
        painter.drawText(label.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label.caption);
    }
}

void MapCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const int index = labelAt(point);
    if (index >= 0 && event->button() == Qt::LeftButton) {
        m_heldLabel = index;
        Q_EMIT labelPressed(index, point, event->modifiers());
        event->accept();
        return;
    }
    // A press of another button on a label ends up here too.
    Q_EMIT mapPressed(point, event->button(), event->modifiers());
    QWidget::mousePressEvent(event);
}

void MapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_heldLabel >= 0)
        Q_EMIT labelMoved(m_heldLabel, point);
    else
        Q_EMIT mapMoved(point, event->modifiers());
}

void MapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_heldLabel >= 0) {
        // Cleared before the signal, so moves arriving while a slot runs count as map moves.
        const int index = std::exchange(m_heldLabel, -1);
        Q_EMIT labelReleased(index, point);
        return;
    }
    Q_EMIT mapReleased(point, event->modifiers());
}

void MapCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (labelAt(event->position().toPoint()) < 0)
        Q_EMIT mapDoubleClicked(event->position().toPoint());
}

void MapCanvas::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyPressed(event->key(), event->modifiers());
    QWidget::keyPressEvent(event);
}

void MapCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    const int index = labelAt(event->pos());
    if (index < 0) {
        // An ignored event goes on to the parent widget.
        event->ignore();
        return;
    }
    Q_EMIT labelMenuRequested(index, event->globalPos());
    event->accept();
}

void MapCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}
