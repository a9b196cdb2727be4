/*
 * Fixes both ends of an axis together; equal ends are accepted, infinities refused.
 */
#include "ui/chart/ChartAxis.h"

#include <cmath>

bool ChartAxis::setMinMax(double min, double max)
{
    if (!std::isfinite(min) || !std::isfinite(max) || min > max)
        return false;
    m_minimum = min;
    m_maximum = max;
    setAutomatic(false);
    return true;
}
