/*
 * Measures a series' points and keeps a record of the first ones, so that extent() reads just the
 * points added since recordKept(). The record is tied to the address of the list's storage and
 * cannot notice a point changed in place; code that does that must call forgetKept(), as SortByY()
 * and RenumberX() do.
 */
#include "ui/chart/ChartSeries.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

quint64 nextKeptRun()
{
    // Runs start at 1 because 0 means no record; the atomic counter gives different threads
    // different numbers.
    static std::atomic<quint64> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

void PointsExtent::take(const ChartPoint &point)
{
    if (std::isfinite(point.x)) {
        xLow = std::min(xLow, point.x);
        xHigh = std::max(xHigh, point.x);
    }
    if (std::isfinite(point.y)) {
        yLow = std::min(yLow, point.y);
        yHigh = std::max(yHigh, point.y);
    }
}

void PointsExtent::take(const PointsExtent &other)
{
    // An empty extent has its ends reversed at infinity and so changes nothing here.
    xLow = std::min(xLow, other.xLow);
    xHigh = std::max(xHigh, other.xHigh);
    yLow = std::min(yLow, other.yLow);
    yHigh = std::max(yHigh, other.yHigh);
}

ChartSeries ChartSeries::ofKind(SeriesKind kind)
{
    ChartSeries series;
    series.kind = kind;
    series.lineVisible = kind != SeriesKind::Point;
    series.pointsVisible = kind == SeriesKind::Point;
    return series;
}

void ChartSeries::cutBack(int count)
{
    // Asked before the resize, which can move a shared list to new storage and so make a valid
    // record look stale.
    const bool held = keptHolds();
    points.resize(count);
    if (count < m_kept.count)
        forgetKept();
    else if (held)
        m_kept.data = points.constData(); // a shared list was copied: the points recorded are the same
}

bool ChartSeries::keptHolds() const
{
    return m_kept.data == points.constData() && m_kept.count <= points.size();
}

PointsExtent ChartSeries::extent() const
{
    const bool kept = keptHolds();
    PointsExtent extent = kept ? m_kept.extent : PointsExtent();
    for (qsizetype i = kept ? m_kept.count : 0; i < points.size(); ++i)
        extent.take(points[i]);
    return extent;
}

void ChartSeries::recordKept()
{
    // A default record, with no storage and count 0, also holds for an empty list without storage,
    // hence the test of run. The extent() call below still uses the old record: after 1000
    // recorded points and 10 new ones it reads 10.
    const quint64 run = keptHolds() && m_kept.run ? m_kept.run : nextKeptRun();
    m_kept = {points.constData(), points.size(), extent(), run};
}

TColor ChartSeries::pointColor(int index) const
{
    const TColor own = points[index].color;
    return own == ChartPoint::SeriesColor ? color : own;
}

void SortByY(ChartSeries &series, bool descending)
{
    // Points kept in order (a kept sorted chart) are left as they are, without a sort's passes.
    const YOrder order{descending};
    if (!std::is_sorted(series.points.cbegin(), series.points.cend(), order)) {
        std::stable_sort(series.points.begin(), series.points.end(), order);
        series.forgetKept();
    }
}

void RenumberX(ChartSeries &series)
{
    for (qsizetype i = 0; i < series.points.size(); ++i)
        series.points[i].x = double(i);
    series.forgetKept();
}
