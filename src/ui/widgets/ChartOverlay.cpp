#include "ui/widgets/ChartOverlay.h"

#include "ui/chart/LineDecimation.h"
#include "ui/grid/CellStyle.h"

#include <QPainter>
#include <QThread>
#include <cmath>

namespace {

// Qt Charts stacks the plot area's background and shades below 2, the grid at 2, the axes at 3 and the
// series at 4.
double zOf(ChartOverlayItem::Layer layer)
{
    switch (layer) {
    case ChartOverlayItem::Layer::Bands:
        return 1.5;
    case ChartOverlayItem::Layer::Bars:
        return 3.5;
    case ChartOverlayItem::Layer::Series:
        break;
    }
    return 4.5;
}

// A chart of fewer points paints its series on one thread: a layer costs an image of the plot area.
constexpr qint64 PointsPerLayer = 5000;
constexpr qint64 MaxLayers = 8;

} // namespace

AxisScale ChartPicture::scale(AxisId axis, const QRectF &plot) const
{
    const AxisRange &range = ranges[int(axis)];
    if (axis == AxisId::Bottom)
        return {range, plot.left(), plot.width()};
    return {range, plot.bottom(), -plot.height()};
}

ChartOverlayItem::ChartOverlayItem(Layer layer, const ChartPicture &picture, QGraphicsItem *chart)
    : QGraphicsItem(chart)
    , m_layer(layer)
    , m_picture(picture)
{
    setZValue(zOf(layer));
    setAcceptedMouseButtons(Qt::NoButton);
}

void ChartOverlayItem::setPlotArea(const QRectF &plot)
{
    if (plot == m_plot)
        return;
    prepareGeometryChange();
    m_plot = plot;
}

void ChartOverlayItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setClipRect(m_plot);
    switch (m_layer) {
    case Layer::Bands:
        paintBands(*painter);
        break;
    case Layer::Bars:
        paintBars(*painter);
        break;
    case Layer::Series:
        paintSeries(*painter);
        break;
    }
    painter->restore();
}

void ChartOverlayItem::paintBands(QPainter &painter) const
{
    const AxisScale x = m_picture.scale(AxisId::Bottom, m_plot);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ChartBand &band : m_picture.doc.bands) {
        double from = x.pixelOf(band.from);
        double to = band.pixelWidth > 0 ? from + band.pixelWidth / 2.0 : x.pixelOf(band.to);
        if (band.pixelWidth > 0)
            from -= band.pixelWidth / 2.0;
        if (!std::isfinite(from) || !std::isfinite(to))
            continue;
        painter.setPen(band.outline ? QPen(ToQColor(*band.outline), 1) : QPen(Qt::NoPen));
        painter.setBrush(ToQColor(band.fill));
        painter.drawRect(
            QRectF(QPointF(std::min(from, to), m_plot.top()), QPointF(std::max(from, to), m_plot.bottom())));
    }
}

void ChartOverlayItem::paintBars(QPainter &painter) const
{
    const ChartDoc &doc = m_picture.doc;
    const AxisScale x = m_picture.scale(AxisId::Bottom, m_plot);
    const int barCount = int(std::count_if(doc.allSeries().begin(), doc.allSeries().end(),
                                           [](const ChartSeries &s) { return s.kind == SeriesKind::Bar; }));
    int barIndex = 0;
    for (const ChartSeries &series : doc.allSeries()) {
        if (series.kind != SeriesKind::Bar)
            continue;
        if (!series.transparent)
            paintBarSeries(
                painter, series, x,
                m_picture.scale(series.axis == SeriesAxis::Left ? AxisId::Left : AxisId::Right, m_plot),
                barIndex, barCount);
        ++barIndex;
    }
}

void ChartOverlayItem::paintSeries(QPainter &painter)
{
    QList<const ChartSeries *> drawn;
    qint64 points = 0;
    for (const ChartSeries &series : m_picture.doc.allSeries()) {
        if (series.kind == SeriesKind::Bar || series.transparent)
            continue;
        drawn.append(&series);
        points += series.count();
    }
    // Each layer takes the next series in order up to its share of the points.
    const int layers = int(std::clamp<qint64>(points / PointsPerLayer, 1,
                                              std::min<qint64>(MaxLayers, QThread::idealThreadCount())));
    QList<qsizetype> firsts{0};
    qint64 taken = 0;
    for (qsizetype k = 0; k < drawn.size() && firsts.size() < layers; ++k) {
        taken += drawn[k]->count();
        if (taken * layers >= points * firsts.size() && k + 1 < drawn.size())
            firsts.append(k + 1);
    }
    firsts.append(drawn.size());
    m_stamps.resize(std::max(m_stamps.size(), size_t(firsts.size() - 1)));
    const AxisScale x = m_picture.scale(AxisId::Bottom, m_plot);
    const AxisScale left = m_picture.scale(AxisId::Left, m_plot);
    const AxisScale right = m_picture.scale(AxisId::Right, m_plot);
    PaintInLayers(painter, m_plot, int(firsts.size() - 1), m_layerImages, [&](QPainter &layerPainter, int layer) {
        for (qsizetype k = firsts[layer]; k < firsts[layer + 1]; ++k) {
            const ChartSeries &series = *drawn[k];
            const AxisScale &y = series.axis == SeriesAxis::Left ? left : right;
            if (series.lineVisible && series.kind != SeriesKind::Point)
                paintLine(layerPainter, series, x, y);
            if (series.pointsVisible)
                paintPoints(layerPainter, series, x, y, m_stamps[layer]);
        }
    });
}

void ChartOverlayItem::paintBarSeries(QPainter &painter, const ChartSeries &series, const AxisScale &x,
                                      const AxisScale &y, int barIndex, int barCount) const
{
    // The bars of all bar series share each x value's slot side by side, as bar charts of several cars do.
    const double slot = 0.8 * BarSpacing(series) * std::abs(x.length) / std::max(x.range.span(), 1e-300);
    const double width = std::max(1.0, slot / barCount);
    const double offset = -slot / 2 + barIndex * width;
    const double base = y.pixelOf(std::clamp(0.0, y.range.minimum, y.range.maximum));
    painter.setPen(series.width > 0 ? QPen(Qt::black, series.width) : QPen(Qt::NoPen));
    for (int i = 0; i < series.count(); ++i) {
        const ChartPoint &point = series.points[i];
        const double left = x.pixelOf(point.x) + offset;
        if (left > m_plot.right() || left + width < m_plot.left())
            continue;
        painter.setBrush(ToQColor(series.pointColor(i)));
        painter.drawRect(QRectF(QPointF(left, y.pixelOf(point.y)), QPointF(left + width, base)).normalized());
    }
}

void ChartOverlayItem::paintLine(QPainter &painter, const ChartSeries &series, const AxisScale &x,
                                 const AxisScale &y) const
{
    QPolygonF line;
    line.reserve(series.count());
    for (const ChartPoint &point : series.points)
        line.append(QPointF(x.pixelOf(point.x), y.pixelOf(point.y)));
    // More points than pixel columns: each column's run is drawn by its first, lowest, highest and last
    // point, a segment in the colour of the point it ends at as before.
    QList<int> kept;
    if (line.size() > 2 * std::max<qsizetype>(qsizetype(m_plot.width()), 1)) {
        kept = DecimatedLine(line);
        QPolygonF drawn;
        drawn.reserve(kept.size());
        for (int index : std::as_const(kept))
            drawn.append(line[index]);
        line.swap(drawn);
    }
    const auto pointAt = [&kept](int i) { return kept.isEmpty() ? i : kept[i]; };
    painter.save();
    // A fast line is drawn plainly: it carries telemetry traces of many thousand points.
    painter.setRenderHint(QPainter::Antialiasing, series.kind != SeriesKind::FastLine);
    painter.setPen(QPen(ToQColor(series.color), series.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
    if (series.colorEachSegment) {
        for (int i = 1; i < line.size(); ++i) {
            const TColor color = series.points[pointAt(i)].color;
            if (color == ChartPoint::SeriesColor || color == series.color)
                continue;
            painter.setPen(QPen(ToQColor(color), series.width, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(line[i - 1], line[i]);
        }
    }
    painter.restore();
}

void ChartOverlayItem::paintPoints(QPainter &painter, const ChartSeries &series, const AxisScale &x,
                                   const AxisScale &y, MarkerStamps &stamps) const
{
    const bool picture = !series.marker.isNull();
    if (!picture && series.pointerStyle == PointerStyle::Nothing)
        return;
    const double reach =
        picture ? std::max(series.marker.width(), series.marker.height()) : series.pointSize + 2;
    const QRectF visible = m_plot.adjusted(-reach, -reach, reach, reach);
    for (int i = 0; i < series.count(); ++i) {
        const QPointF at(x.pixelOf(series.points[i].x), y.pixelOf(series.points[i].y));
        if (!visible.contains(at))
            continue;
        if (picture)
            painter.drawImage(at - QPointF(series.marker.width() / 2.0, series.marker.height() / 2.0),
                              series.marker);
        else
            stamps.paint(painter, at, series.pointerStyle, series.pointSize, ToQColor(series.pointColor(i)));
    }
}
