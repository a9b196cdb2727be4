/*
 * Holds a chart's axes and its series by position, and guards how both change. Axis ends are
 * checked against the range now shown, so the data already in the chart help decide what is
 * accepted. New series go through seriesAt() and newSeries(), which give them their kind's
 * defaults and a palette colour by position.
 */
#include "ui/chart/ChartDoc.h"

#include "ui/chart/ChartScale.h"

#include <cmath>

TColor DefaultSeriesColor(int index)
{
    static constexpr TColor palette[] = {
        RgbColor(220, 20, 20), RgbColor(0, 128, 0),   RgbColor(30, 60, 220), RgbColor(230, 140, 0),
        RgbColor(128, 0, 128), RgbColor(0, 150, 150), RgbColor(128, 64, 0),  RgbColor(200, 0, 150),
        RgbColor(90, 90, 90),  RgbColor(120, 170, 0), RgbColor(0, 90, 160),  RgbColor(180, 60, 60),
    };
    constexpr int size = int(std::size(palette));
    // The second modulo brings a negative index into the palette: with 12 colours, 12 gives entry
    // 0 and -1 gives entry 11.
    return palette[((index % size) + size) % size];
}

ChartAxis &ChartDoc::axis(AxisId id)
{
    switch (id) {
    case AxisId::Left:
        return leftAxis;
    case AxisId::Right:
        return rightAxis;
    case AxisId::Bottom:
        break;
    }
    return bottomAxis;
}

const ChartAxis &ChartDoc::axis(AxisId id) const
{
    return const_cast<ChartDoc *>(this)->axis(id);
}

bool ChartDoc::setAxisMinimum(AxisId id, double value)
{
    // EffectiveRange also covers an automatic maximum: with data from 0 to 10, a minimum of 12 is
    // refused and 10 is accepted.
    if (!std::isfinite(value) || value > EffectiveRange(*this, id).maximum)
        return false;
    axis(id).m_minimum = value;
    return true;
}

bool ChartDoc::setAxisMaximum(AxisId id, double value)
{
    if (!std::isfinite(value) || value < EffectiveRange(*this, id).minimum)
        return false;
    axis(id).m_maximum = value;
    return true;
}

ChartSeries ChartDoc::newSeries(SeriesKind kind, int index) const
{
    ChartSeries series = ChartSeries::ofKind(kind);
    series.color = DefaultSeriesColor(index);
    return series;
}

ChartSeries &ChartDoc::seriesAt(int index, SeriesKind kind, bool *created)
{
    Q_ASSERT(index >= 0);
    bool made = false;
    // Missing positions before the index are filled too: with one series, index 3 appends series
    // 1, 2 and 3, coloured by their own positions.
    while (seriesCount() <= index) {
        m_series.append(newSeries(kind, seriesCount()));
        made = true;
    }
    if (m_series[index].kind != kind) {
        m_series[index] = newSeries(kind, index);
        made = true;
    }
    if (created)
        *created = made;
    return m_series[index];
}

ChartSeries &ChartDoc::addSeries(SeriesKind kind)
{
    return seriesAt(seriesCount(), kind);
}

void ChartDoc::removeSeries(int index)
{
    m_series.removeAt(index);
}

void ChartDoc::removeSeriesNotOf(SeriesKind kind)
{
    m_series.removeIf([kind](const ChartSeries &series) { return series.kind != kind; });
}

void ChartDoc::truncateSeries(int count)
{
    // A negative count empties the chart, and a count past the end changes nothing.
    if (count < seriesCount())
        m_series.resize(std::max(count, 0));
}

void ChartDoc::clear()
{
    *this = ChartDoc();
}
