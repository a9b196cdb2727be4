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
    std::stable_sort(series.points.begin(), series.points.end(),
                     [descending](const ChartPoint &a, const ChartPoint &b) {
                         return descending ? b.y < a.y : a.y < b.y;
                     });
}

void RenumberX(ChartSeries &series)
{
    for (qsizetype i = 0; i < series.points.size(); ++i)
        series.points[i].x = double(i);
}
