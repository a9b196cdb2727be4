#pragma once

#include "ui/chart/ChartScale.h"

#include <QRectF>

// What a chart view shows: the chart's data and the range each axis shows (AxisId order).
struct ChartPicture
{
    ChartDoc doc;
    AxisRange ranges[3];

    // An axis laid along the plot area (chart coordinates).
    AxisScale scale(AxisId axis, const QRectF &plot) const;
};
