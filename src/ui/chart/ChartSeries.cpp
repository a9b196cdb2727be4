#include "ui/chart/ChartSeries.h"

#include <algorithm>

ChartSeries ChartSeries::ofKind(SeriesKind kind)
{
    ChartSeries series;
    series.kind = kind;
    series.lineVisible = kind != SeriesKind::Point;
    series.pointsVisible = kind == SeriesKind::Point;
    return series;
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
    if (!std::is_sorted(series.points.cbegin(), series.points.cend(), order))
        std::stable_sort(series.points.begin(), series.points.end(), order);
}

void RenumberX(ChartSeries &series)
{
    for (qsizetype i = 0; i < series.points.size(); ++i)
        series.points[i].x = double(i);
}
