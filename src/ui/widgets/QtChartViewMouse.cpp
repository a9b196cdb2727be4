/*
 * Turns mouse events on the chart into the view's signals and leaves the doc alone. A press goes
 * through reportClick(), which tries the legend, then the plot, then the margins around it, and
 * reports one thing hit at most. A left press inside the plot also arms a drag: moves stretch a
 * rubber band, and the release reads it as a zoom or a reset. That state lives in m_dragging,
 * m_dragFrom and the rubber band's visibility. Positions are in the viewport's coordinates, as
 * plotArea() gives them.
 */
#include "ui/widgets/QtChartView.h"

#include <QLegend>
#include <QMouseEvent>
#include <QRubberBand>
#include <cmath>

// The mouse: what a position hits (a point, a legend entry, an axis, the title), the clicks reported, and
// the zoom rectangle dragged over the plot.

namespace {

// Pixels the mouse moves with the button down before a press becomes a zoom rectangle.
constexpr int DragDistance = 4;
// Pixels around a marker or a line within which a click hits it.
constexpr double ClickReach = 3;

// The distance from p to the segment, not to the endless line through it: t, the place along the
// segment, is held to 0..1. From (0,0) to (10,0), the point (4,3) gives t = 40 / 100 and distance
// 3; (13,4) gives 1.3, held to 1, and distance 5. Where both ends coincide, t stays 0.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length = QPointF::dotProduct(ab, ab);
    const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

} // namespace

QtChartView::PointHit QtChartView::pointAt(QPointF position) const
{
    const QList<ChartSeries> &all = m_picture.doc.allSeries();
    const AxisScale x = axisPixels(AxisId::Bottom);
    PointHit hit;
    // From the last series down, ending with the first one hit: a series further below loses even
    // when its point is nearer.
    for (qsizetype k = all.size() - 1; k >= 0 && !hit.found(); --k) {
        const ChartSeries &series = all[k];
        if (series.transparent)
            continue;
        const AxisScale y = axisPixels(series.axis == SeriesAxis::Left ? AxisId::Left : AxisId::Right);
        const bool marks = series.pointsVisible || series.kind == SeriesKind::Bar;
        const bool line =
            series.lineVisible && series.kind != SeriesKind::Point && series.kind != SeriesKind::Bar;
        // Measured from the point's centre: a size of 1 counts as 2 and reaches 5 pixels, a size
        // of 8 reaches 11.
        const double markReach = std::max(series.pointSize, 2) + ClickReach;
        const double lineReach = series.width / 2.0 + ClickReach;
        double nearest = std::numeric_limits<double>::infinity();
        QPointF previous;
        for (int i = 0; i < series.count(); ++i) {
            const QPointF at(x.pixelOf(series.points[i].x), y.pixelOf(series.points[i].y));
            const double distance = std::hypot(at.x() - position.x(), at.y() - position.y());
            if (marks && distance <= markReach && distance < nearest) {
                nearest = distance;
                hit = {int(k), i};
            }
            // A hit on a line segment takes the segment's nearer end.
            if (line && i > 0 && distanceToSegment(position, previous, at) <= lineReach) {
                // A line hit counts with its distance to that end, not to the line, so that it
                // compares with marker hits. A click 2 pixels off a flat segment 100 long, 30
                // along it, counts as about 30 and takes the first end.
                const double before = std::hypot(previous.x() - position.x(), previous.y() - position.y());
                const int end = before < distance ? i - 1 : i;
                const double reach = std::min(before, distance);
                if (reach < nearest) {
                    nearest = reach;
                    hit = {int(k), end};
                }
            }
            previous = at;
        }
    }
    return hit;
}

void QtChartView::setWheelHandler(std::function<bool(QWheelEvent *)> handler)
{
    m_wheelHandler = std::move(handler);
}

QList<QRectF> QtChartView::legendEntries() const
{
    // The legend's entries, in series order, are the marker items among its descendants.
    QList<QRectF> entries;
    const QLegend *legend = chart()->legend();
    if (!legend->isVisible())
        return entries;
    QList<QGraphicsItem *> pending = legend->childItems();
    while (!pending.isEmpty()) {
        QGraphicsItem *item = pending.takeFirst();
        if (item->type() == QGraphicsItem::UserType && item->isVisible())
            entries << viewportTransform().mapRect(item->sceneBoundingRect());
        else
            pending += item->childItems();
    }
    // A row is used as a series number. When the count differs from the doc's, the rows cannot be
    // matched to series, so none is given.
    return entries.size() == m_picture.doc.seriesCount() ? entries : QList<QRectF>();
}

QRectF QtChartView::legendEntry(int series) const
{
    return legendEntries().value(series);
}

int QtChartView::legendRowAt(QPointF position) const
{
    const QList<QRectF> entries = legendEntries();
    const bool vertical = chart()->legend()->alignment() & (Qt::AlignLeft | Qt::AlignRight);
    for (int row = 0; row < entries.size(); ++row) {
        // A column of entries answers across its whole width.
        const QRectF &entry = entries[row];
        // The bottom edge belongs to the next entry: with entries from 10 to 30 and 30 to 50, y =
        // 30 is the second row.
        if (vertical ? position.y() >= entry.top() && position.y() < entry.bottom()
                     : entry.contains(position))
            return row;
    }
    return -1;
}

void QtChartView::reportClick(QMouseEvent *event)
{
    const QPointF at = event->position();
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QRectF plot = plotArea();
    const QLegend *legend = chart()->legend();
    if (legend->isVisible() &&
        viewportTransform().mapRect(legend->mapRectToScene(legend->rect())).contains(at)) {
        const int row = legendRowAt(at);
        if (row >= 0)
            Q_EMIT legendClicked(row, button, modifiers);
        // A click in the legend beside its entries ends here, and is not taken for one on the
        // plot, an axis or the title.
        return;
    }
    if (plot.contains(at)) {
        const PointHit hit = pointAt(at);
        if (hit.found())
            Q_EMIT seriesClicked(hit.series, hit.point, button, modifiers);
        return;
    }
    // The side axes answer only level with the plot and the bottom axis only below it, so the
    // lower corners report nothing. Above the plot the title answers across the whole width.
    const bool besidePlot = at.y() >= plot.top() && at.y() <= plot.bottom();
    if (at.x() < plot.left() && besidePlot) {
        Q_EMIT axisClicked(AxisId::Left, button, modifiers);
    } else if (at.x() > plot.right() && besidePlot) {
        if (qtAxis(AxisId::Right)->isVisible())
            Q_EMIT axisClicked(AxisId::Right, button, modifiers);
    } else if (at.y() > plot.bottom() && at.x() >= plot.left() && at.x() <= plot.right()) {
        Q_EMIT axisClicked(AxisId::Bottom, button, modifiers);
    } else if (at.y() < plot.top()) {
        Q_EMIT titleClicked(button, modifiers);
    }
}

void QtChartView::mousePressEvent(QMouseEvent *event)
{
    // Reported at the press, for each button: a press that later grows into a zoom has been
    // reported as a click too.
    reportClick(event);
    m_dragging = event->button() == Qt::LeftButton && plotArea().contains(event->position());
    m_dragFrom = event->position().toPoint();
    event->accept();
}

void QtChartView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QChartView::mouseMoveEvent(event);
        return;
    }
    const QPoint to = event->position().toPoint();
    // The distance is across plus down: 2 and 1 pixels still wait, 2 and 2 start. Once shown, the
    // rectangle follows the mouse back to its start too.
    if ((to - m_dragFrom).manhattanLength() < DragDistance && !(m_rubberBand && m_rubberBand->isVisible()))
        return;
    if (!m_rubberBand)
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, viewport());
    m_rubberBand->setGeometry(QRect(m_dragFrom, to).normalized());
    m_rubberBand->show();
}

void QtChartView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool zooming = m_dragging && m_rubberBand && m_rubberBand->isVisible();
    m_dragging = false;
    if (!zooming) {
        event->accept();
        return;
    }
    m_rubberBand->hide();
    const QPointF to = event->position();
    // Only the horizontal direction decides: a drag to the right zooms whether it went up or down.
    if (to.x() < m_dragFrom.x()) {
        Q_EMIT zoomReset();
        return;
    }
    const QRectF chosen = QRectF(QPointF(m_dragFrom), to).normalized() & plotArea();
    if (chosen.isEmpty())
        return;
    Q_EMIT zoomed(AxisId::Bottom, valueAt(AxisId::Bottom, chosen.topLeft()),
                  valueAt(AxisId::Bottom, chosen.bottomRight()));
    // Pixels count downwards and values upwards, so the bottom edge gives the minimum.
    Q_EMIT zoomed(AxisId::Left, valueAt(AxisId::Left, chosen.bottomLeft()),
                  valueAt(AxisId::Left, chosen.topLeft()));
    if (qtAxis(AxisId::Right)->isVisible())
        Q_EMIT zoomed(AxisId::Right, valueAt(AxisId::Right, chosen.bottomLeft()),
                      valueAt(AxisId::Right, chosen.topLeft()));
}

void QtChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_EMIT chartDoubleClicked();
    event->accept();
}

void QtChartView::wheelEvent(QWheelEvent *event)
{
    if (m_wheelHandler && m_wheelHandler(event)) {
        event->accept();
        return;
    }
    QChartView::wheelEvent(event);
}
