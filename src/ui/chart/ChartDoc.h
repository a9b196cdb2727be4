#pragma once

#include "ui/chart/ChartAxis.h"
#include "ui/chart/ChartSeries.h"

#include <QStringList>
#include <optional>

// A shaded band behind the series across the plot area's height: from one x value to another, or, with a
// pixel width, that many pixels centred on `from` (a marker of the present moment).
struct ChartBand
{
    double from = 0;
    double to = 0;
    int pixelWidth = 0;
    TColor fill = 0x00FFFF; // yellow
    std::optional<TColor> outline;

    bool operator==(const ChartBand &) const = default;
};

struct ChartLegend
{
    enum class Position { Right, Left, Top, Bottom };

    bool visible = true;
    Position position = Position::Right;

    bool operator==(const ChartLegend &) const = default;
};

// A chart as data: titles, three axes, series addressed by position, bands, legend, hint and colours.
// Chart builders fill it and are tested on it without a display; a view draws whatever it holds.
class ChartDoc
{
public:
    // A point colour that stands for the series' own colour.
    static constexpr TColor SeriesColor = ChartPoint::SeriesColor;

    QStringList title;    // one line per entry
    QStringList subtitle; // lines below the title
    TColor titleColor = clBlack;
    TColor background = clWhite; // the panel around the plot area
    TColor wallColor = clWhite;  // the plot area
    ChartAxis leftAxis;
    ChartAxis rightAxis;
    ChartAxis bottomAxis;
    QList<ChartBand> bands;
    ChartLegend legend;
    QString hint; // shown over the chart while not empty

    ChartAxis &axis(AxisId id);
    const ChartAxis &axis(AxisId id) const;

    // One end of an axis fixed at a value, refused (false, nothing changes) where a chart axis refuses
    // it: a minimum above the maximum the axis shows now (EffectiveRange), or a maximum below its minimum.
    // The automatic switches are left as they are.
    bool setAxisMinimum(AxisId id, double value);
    bool setAxisMaximum(AxisId id, double value);

    int seriesCount() const { return int(m_series.size()); }
    const QList<ChartSeries> &allSeries() const { return m_series; }
    ChartSeries &series(int index) { return m_series[index]; }
    const ChartSeries &series(int index) const { return m_series[index]; }

    // The series at a position, for a builder that fills series by position: made (of the kind, with the
    // next colour of the default palette) when the chart has no series there, replaced by a new one when
    // the series there is of another kind. `created` tells whether it is new. A reference to a series holds
    // until series are added or removed.
    ChartSeries &seriesAt(int index, SeriesKind kind, bool *created = nullptr);
    ChartSeries &addSeries(SeriesKind kind);
    void removeSeries(int index);
    // Removes every series of another kind; the rest move up in their order.
    void removeSeriesNotOf(SeriesKind kind);
    // Removes the series from `count` on.
    void truncateSeries(int count);

    // Everything back to a new chart's state: no series, titles, bands or hint, default axes and colours.
    void clear();

    bool operator==(const ChartDoc &) const = default;

private:
    ChartSeries newSeries(SeriesKind kind, int index) const;

    QList<ChartSeries> m_series;
};

// The colour a new series at a position gets when no builder gives it one.
TColor DefaultSeriesColor(int index);
