/*
 * Pixel y grows downwards, so vertical axes start at the plot's bottom with negative length.
 */
#include "ui/widgets/ChartPicture.h"

AxisScale ChartPicture::scale(AxisId axis, const QRectF &plot) const
{
    const AxisRange &range = ranges[int(axis)];
    if (axis == AxisId::Bottom)
        return {range, plot.left(), plot.width()};
    return {range, plot.bottom(), -plot.height()};
}
