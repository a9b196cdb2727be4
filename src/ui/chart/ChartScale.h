#pragma once

#include "ui/chart/ChartDoc.h"

#include <array>

class TextMetrics;

struct AxisRange
{
    double minimum = 0;
    double maximum = 1;

    double span() const { return maximum - minimum; }
    bool operator==(const AxisRange &) const = default;
};

// The range an axis shows: each automatic end from the data drawn against it (x of every series for the
// bottom axis, y of the series bound to a vertical axis; bars also reach 0, and bars at the ends of the
// x range are shown whole), each fixed end at its stored value. An axis without data shows 0 to 1. A
// range of one value is widened by 1 at its automatic ends.
AxisRange EffectiveRange(const ChartDoc &doc, AxisId axis);

// The smallest distance between the x values of a bar series, the width of a bar's slot; 1 for a series
// of fewer than two x values.
double BarSpacing(const ChartSeries &series);

// The range widened at its automatic ends by `pixels` of an axis `length` pixels long, so that markers at the
// ends are not cut; fixed ends stay.
AxisRange PaddedRange(const AxisRange &range, const ChartAxis &axis, double pixels, double length);

// The range moved out at its automatic ends to the next multiples of a round step (1, 2 or 5 times a power of
// ten, the smallest at least a twentieth of the span): a chart that keeps the points it drew shows it, so
// that its scale, and so the picture of its points, stays while its data grow within the step. Fixed ends
// stay.
AxisRange SteppedRange(const AxisRange &range, const ChartAxis &axis);

// The ranges a view shows the axes at (AxisId order), before the room for markers at their ends: the
// effective ranges, stepped when a series of the chart keeps its points from one refresh to the next
// (ChartSeries::keptCount()). Each series' points are read once for all axes.
std::array<AxisRange, 3> ShownRanges(const ChartDoc &doc);

// Where an axis lies on screen: the pixel of its minimum and its signed length in pixels (negative for a
// vertical axis, whose values grow upward).
struct AxisScale
{
    AxisRange range;
    double start = 0;
    double length = 0;

    // Inline: a chart places every point of its series through it.
    double pixelOf(double value) const
    {
        const double span = range.span();
        return span > 0 ? start + (value - range.minimum) / span * length : start;
    }
    double valueAt(double pixel) const;
};

// The distance between ticks: the axis's increment, times the smallest whole number that keeps the ticks
// to at most maxTicks; without an increment a round one (1, 2 or 5 times a power of ten, the next smaller
// round one where that leaves fewer than two ticks in the range; or a clock step from one second up for a
// time axis, `time` set).
double TickIncrement(const AxisRange &range, double increment, int maxTicks, bool time);

// The multiples of the increment within the range (a time axis counts them from midnight).
QList<double> AxisTicks(const AxisRange &range, double increment);

// The ticks of a time axis (values in days) with their clock texts in the axis's date-time pattern.
QList<ChartAxisLabel> TimeAxisTicks(const AxisRange &range, double increment, const QString &pattern,
                                    int maxTicks);

// The labels an axis writes when it writes labels rather than values: its custom labels within the range,
// and, when the bottom axis shows point labels, the labels of the first series that has them where they fit:
// a point label is left out where its box (its text's width centred on its point) meets a custom label's
// box, since custom labels always win, or the box of the point label kept before it. A point is formatted
// only when its label could still fit. Ordered by value.
QList<ChartAxisLabel> VisibleValueLabels(const ChartDoc &doc, AxisId axis, const AxisScale &scale,
                                         const TextMetrics &metrics);
