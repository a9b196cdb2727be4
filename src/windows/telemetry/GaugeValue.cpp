/*
 * Holds the number behind a needle or a bar within its limits. A needle refuses what lies outside
 * them, while a bar clamps it, so 130 percent reads 100.
 */
#include "windows/telemetry/GaugeValue.h"

#include <algorithm>
#include <cmath>

// A range without 0 starts at its nearer bound: 100..200 starts at 100.
GaugeValue::GaugeValue(double minimum, double maximum)
    : m_minimum(minimum)
    , m_maximum(maximum)
    , m_reading(std::clamp(0.0, minimum, maximum))
{
}

bool GaugeValue::set(double value)
{
    // Written so that NaN is refused too.
    if (!(value >= m_minimum && value <= m_maximum))
        return false;
    m_reading = value;
    return true;
}

bool GaugeValue::setMaximum(double maximum)
{
    if (!(maximum > m_minimum) || !std::isfinite(maximum))
        return false;
    m_maximum = maximum;
    m_reading = std::min(m_reading, maximum);
    return true;
}

void BarValue::set(int percent)
{
    m_reading = std::clamp(percent, 0, 100);
}
