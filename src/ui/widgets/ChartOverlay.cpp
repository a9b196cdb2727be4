#include "ui/widgets/ChartOverlay.h"

#include "ui/chart/LineDecimation.h"
#include "ui/grid/CellStyle.h"

#include <QPainter>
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

// A chart of fewer points paints its series on one thread: each strip goes through every series.
constexpr qint64 PointsPerStrip = 5000;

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

// A series where the plot shows it, worked out once for every strip: the pixel of each point, and the points
// its line is drawn through.
struct ChartOverlayItem::PlacedSeries
{
    const ChartSeries *series = nullptr;
    QPolygonF at;
    // More points than pixel columns: each column's run is drawn by its first, lowest, highest and last
    // point (`kept` indexes them in `at`; empty where the line goes through every point).
    QPolygonF line;
    QList<int> kept;
    // No point lies left of the one before it: a strip finds its first and last point by halving.
    bool rising = false;

    bool drawsLine() const { return series->lineVisible && series->kind != SeriesKind::Point; }
    const QPolygonF &linePoints() const { return kept.isEmpty() ? at : line; }
    int pointOfLine(int i) const { return kept.isEmpty() ? i : kept[i]; }
};

namespace {

// The points of a rising `line` from `left` to `right`, as the first and one past the last.
std::pair<qsizetype, qsizetype> pointsWithin(const QPolygonF &line, double left, double right)
{
    const auto first = std::lower_bound(line.begin(), line.end(), left,
                                        [](const QPointF &point, double value) { return point.x() < value; });
    const auto end = std::upper_bound(first, line.end(), right,
                                      [](double value, const QPointF &point) { return value < point.x(); });
    return {first - line.begin(), end - line.begin()};
}

// The points of `line` a strip from `left` to `right` draws it through, as the first and one past the last.
// Qt antialiases a polyline's segments as one, so a strip draws one piece of the line: of a rising line the
// points within and one on each side, found by halving; of any other line every point, the painter's clip
// keeping the strip's own pixels.
std::pair<qsizetype, qsizetype> lineThrough(const QPolygonF &line, bool rising, double left, double right)
{
    if (!rising)
        return {0, line.size()};
    const auto [first, end] = pointsWithin(line, left, right);
    return {std::max<qsizetype>(first - 1, 0), std::min(end + 1, line.size())};
}

} // namespace

ChartOverlayItem::PlacedSeries ChartOverlayItem::place(const ChartSeries &series, const AxisScale &x,
                                                       const AxisScale &y) const
{
    PlacedSeries placed;
    placed.series = &series;
    placed.at.reserve(series.count());
    placed.rising = true;
    for (const ChartPoint &point : series.points) {
        const QPointF at(x.pixelOf(point.x), y.pixelOf(point.y));
        // A point without a place (no number) cannot be found by halving.
        placed.rising =
            placed.rising && std::isfinite(at.x()) && (placed.at.isEmpty() || at.x() >= placed.at.last().x());
        placed.at.append(at);
    }
    if (placed.drawsLine() && placed.at.size() > 2 * std::max<qsizetype>(qsizetype(m_plot.width()), 1)) {
        placed.kept = DecimatedLine(placed.at);
        placed.line.reserve(placed.kept.size());
        for (int index : std::as_const(placed.kept))
            placed.line.append(placed.at[index]);
    }
    return placed;
}

void ChartOverlayItem::paintSeries(QPainter &painter)
{
    const AxisScale x = m_picture.scale(AxisId::Bottom, m_plot);
    const AxisScale left = m_picture.scale(AxisId::Left, m_plot);
    const AxisScale right = m_picture.scale(AxisId::Right, m_plot);
    std::vector<PlacedSeries> drawn;
    qint64 points = 0;
    for (const ChartSeries &series : m_picture.doc.allSeries()) {
        if (series.kind == SeriesKind::Bar || series.transparent)
            continue;
        drawn.push_back(place(series, x, series.axis == SeriesAxis::Left ? left : right));
        points += series.count();
    }
    const int strips = int(std::clamp<qint64>(points / PointsPerStrip, 1, StripPainterCount()));
    m_stamps.resize(size_t(StripPainterCount()));
    PaintInStrips(painter, m_plot, strips, m_stripImages,
                  [&](QPainter &stripPainter, int index, const QRectF &strip) {
                      for (const PlacedSeries &series : drawn) {
                          if (series.drawsLine())
                              paintLine(stripPainter, series, strip);
                          if (series.series->pointsVisible)
                              paintPoints(stripPainter, series, strip, m_stamps[size_t(index)]);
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

void ChartOverlayItem::paintLine(QPainter &painter, const PlacedSeries &placed, const QRectF &strip) const
{
    const ChartSeries &series = *placed.series;
    const QPolygonF &line = placed.linePoints();
    const double reach = series.width / 2.0 + 2;
    const auto [first, end] = lineThrough(line, placed.rising, strip.left() - reach, strip.right() + reach);
    if (end - first < 2)
        return;
    painter.save();
    // A fast line is drawn plainly: it carries telemetry traces of many thousand points.
    painter.setRenderHint(QPainter::Antialiasing, series.kind != SeriesKind::FastLine);
    painter.setPen(QPen(ToQColor(series.color), series.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line.constData() + first, int(end - first));
    if (series.colorEachSegment) {
        for (qsizetype i = first + 1; i < end; ++i) {
            const TColor color = series.points[placed.pointOfLine(int(i))].color;
            if (color == ChartPoint::SeriesColor || color == series.color)
                continue;
            painter.setPen(QPen(ToQColor(color), series.width, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(line[i - 1], line[i]);
        }
    }
    painter.restore();
}

void ChartOverlayItem::paintPoints(QPainter &painter, const PlacedSeries &placed, const QRectF &strip,
                                   MarkerStamps &stamps) const
{
    const ChartSeries &series = *placed.series;
    const bool picture = !series.marker.isNull();
    if (!picture && series.pointerStyle == PointerStyle::Nothing)
        return;
    const double reach =
        picture ? std::max(series.marker.width(), series.marker.height()) : series.pointSize + 2;
    const QRectF visible = (m_plot & strip).adjusted(-reach, -reach, reach, reach);
    const auto [first, end] = placed.rising ? pointsWithin(placed.at, visible.left(), visible.right())
                                            : std::pair<qsizetype, qsizetype>(0, placed.at.size());
    for (qsizetype i = first; i < end; ++i) {
        const QPointF &at = placed.at[i];
        if (!visible.contains(at))
            continue;
        if (picture)
            painter.drawImage(at - QPointF(series.marker.width() / 2.0, series.marker.height() / 2.0),
                              series.marker);
        else
            stamps.paint(painter, at, series.pointerStyle, series.pointSize,
                         ToQColor(series.pointColor(int(i))));
    }
}
