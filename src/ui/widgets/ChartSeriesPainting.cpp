#include "ui/widgets/ChartSeriesPainting.h"

#include "ui/chart/LineDecimation.h"
#include "ui/grid/CellStyle.h"
#include "ui/widgets/StripPainting.h"

#include <QPainter>
#include <cmath>
#include <limits>

namespace {

// A chart of fewer points paints its series on one thread: each strip goes through every series.
constexpr qint64 PointsPerStrip = 5000;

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

// Bars are painted behind the axes, and a transparent series not at all.
bool paintsAsSeries(const ChartSeries &series)
{
    return series.kind != SeriesKind::Bar && !series.transparent;
}

} // namespace

// A series where the plot shows it: the pixel of each point, and the points its line is drawn through.
struct ChartSeriesPainting::PlacedSeries
{
    const ChartSeries *series = nullptr;
    qsizetype index = 0; // the series' place in the chart
    QPolygonF at;
    // More points than pixel columns: each column's run is drawn by its first, lowest, highest and last
    // point (`kept` indexes them in `at`; empty where the line goes through every point).
    QPolygonF line;
    QList<int> kept;
    // No point lies left of the one before it: a strip finds its first and last point by halving.
    bool rising = false;

    bool drawsLine() const { return series->lineVisible && series->kind != SeriesKind::Point; }
    // How far from a point its marker and line reach.
    double reach() const
    {
        const double line = drawsLine() ? series->width / 2.0 + 2 : 0;
        if (!series->pointsVisible)
            return line + 1;
        const double marker = series->marker.isNull()
                                  ? std::max(series->pointSize, 2) + 3
                                  : std::max(series->marker.width(), series->marker.height());
        return std::max(line, marker) + 1;
    }
    const QPolygonF &linePoints() const { return kept.isEmpty() ? at : line; }
    int pointOfLine(int i) const { return kept.isEmpty() ? i : kept[i]; }
};

ChartSeriesPainting::ChartSeriesPainting(const ChartPicture &picture, const QRectF &plot)
    : m_picture(picture)
    , m_plot(plot)
{
    const AxisScale x = m_picture.scale(AxisId::Bottom, m_plot);
    const AxisScale left = m_picture.scale(AxisId::Left, m_plot);
    const AxisScale right = m_picture.scale(AxisId::Right, m_plot);
    const QList<ChartSeries> &all = m_picture.doc.allSeries();
    for (qsizetype k = 0; k < all.size(); ++k) {
        if (!paintsAsSeries(all[k]))
            continue;
        m_drawn.push_back(place(all[k], x, all[k].axis == SeriesAxis::Left ? left : right));
        m_drawn.back().index = k;
    }
}

ChartSeriesPainting::~ChartSeriesPainting() = default;

int ChartSeriesPainting::stripsFor(const ChartDoc &doc)
{
    qint64 points = 0;
    for (const ChartSeries &series : doc.allSeries()) {
        if (paintsAsSeries(series))
            points += series.count();
    }
    return int(std::clamp<qint64>(points / PointsPerStrip, 1, StripPainterCount()));
}

ChartSeriesPainting::PlacedSeries ChartSeriesPainting::place(const ChartSeries &series, const AxisScale &x,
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

void ChartSeriesPainting::paintStrip(QPainter &painter, const QRectF &strip, MarkerStamps &stamps) const
{
    for (const PlacedSeries &series : m_drawn) {
        if (series.drawsLine())
            paintLine(painter, series, strip);
        if (series.series->pointsVisible)
            paintPoints(painter, series, strip, stamps);
    }
}

QList<QRectF> ChartSeriesPainting::reachFrom(const QList<qsizetype> &firsts) const
{
    QList<QRectF> reached;
    for (const PlacedSeries &placed : m_drawn) {
        const qsizetype from = firsts.value(placed.index);
        if (from >= placed.at.size())
            continue;
        const qsizetype first = std::max<qsizetype>(from - 1, 0);
        double left = std::numeric_limits<double>::infinity(), right = -left, top = left, bottom = -left;
        for (qsizetype i = first; i < placed.at.size(); ++i) {
            const QPointF &at = placed.at[i];
            if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
                continue;
            left = std::min(left, at.x());
            right = std::max(right, at.x());
            top = std::min(top, at.y());
            bottom = std::max(bottom, at.y());
        }
        if (left > right)
            continue;
        if (!placed.kept.isEmpty()) {
            top = m_plot.top();
            bottom = m_plot.bottom();
        }
        const double reach = placed.reach();
        reached.append(
            QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-reach, -reach, reach, reach));
    }
    return reached;
}

void ChartSeriesPainting::paintLine(QPainter &painter, const PlacedSeries &placed, const QRectF &strip) const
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

void ChartSeriesPainting::paintPoints(QPainter &painter, const PlacedSeries &placed, const QRectF &strip,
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
