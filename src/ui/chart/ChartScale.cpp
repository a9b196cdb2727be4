/*
 * Works out what range a chart axis shows, where its ticks fall and which labels fit. A range
 * starts from the extents of the series, lets fixed ends replace automatic ones, and may then be
 * stepped or padded. Ticks are whole multiples of an increment that TickIncrement picks from the
 * range, and labels are placed in pixels through an AxisScale. Nothing is kept between calls;
 * within one call, ShownRanges shares the series extents among the three axes.
 */
#include "ui/chart/ChartScale.h"

#include "common/DateTimeValue.h"
#include "ui/grid/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace {

// Starts reversed, with low above high, so that the first finite value sets both ends and empty()
// holds until then.
struct Extent
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();

    void take(double value)
    {
        if (std::isfinite(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    bool empty() const { return low > high; }
};

// The extent of each series' points, by place.
QList<PointsExtent> seriesExtents(const ChartDoc &doc)
{
    QList<PointsExtent> extents;
    extents.reserve(doc.seriesCount());
    for (const ChartSeries &series : doc.allSeries())
        extents.append(series.extent());
    return extents;
}

Extent dataExtent(const ChartDoc &doc, AxisId axis, const QList<PointsExtent> &extents)
{
    Extent extent;
    for (qsizetype k = 0; k < doc.seriesCount(); ++k) {
        const ChartSeries &series = doc.allSeries()[k];
        if (series.points.isEmpty())
            continue;
        if (axis != AxisId::Bottom && (series.axis == SeriesAxis::Left) != (axis == AxisId::Left))
            continue;
        const PointsExtent &points = extents[k];
        const bool bar = series.kind == SeriesKind::Bar;
        if (axis == AxisId::Bottom) {
            // A bar's slot is centred on its x, so half a slot is added at both ends: bars at 1, 2
            // and 3 give 0.5 to 3.5.
            const double half = bar && points.hasX() ? BarSpacing(series) / 2 : 0;
            extent.take(points.xLow - half);
            extent.take(points.xHigh + half);
            continue;
        }
        extent.take(points.yLow);
        extent.take(points.yHigh);
        if (bar)
            extent.take(0);
    }
    return extent;
}

// The smallest of 1, 2 and 5 times a power of ten that is at least `raw` (above 0).
double roundStepOf(double raw)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    // Going from large to small, the last factor that still reaches raw is the smallest one: 0.35
    // has magnitude 0.1 and gives 0.5, while 7 finds none and keeps 10.
    for (double factor : {5.0, 2.0, 1.0}) {
        if (factor * magnitude >= raw)
            step = factor * magnitude;
    }
    return step;
}

// The steps of a data span an automatic end moves ahead by (SteppedRange).
constexpr double StepsPerSpan = 20;

// The first multiple of a step at or beyond a value, upward or downward: the value itself where it is one
// within rounding.
double stepBeyond(double value, double step, bool up)
{
    const double steps = value / step;
    // In doubles 0.3 / 0.1 comes out just under 3, and rounding down would move the end to 0.2;
    // the tolerance keeps 0.3.
    if (std::abs(steps - std::round(steps)) < 1e-9)
        return value;
    return (up ? std::ceil(steps) : std::floor(steps)) * step;
}

} // namespace

double BarSpacing(const ChartSeries &series)
{
    QList<double> xs;
    xs.reserve(series.points.size());
    for (const ChartPoint &point : series.points)
        xs.append(point.x);
    // Points need not be in x order, so neighbours are compared in a sorted copy. Equal x values
    // are passed over, or a repeated one would make the gap 0: 6, 1, 4, 1 gives 2.
    std::sort(xs.begin(), xs.end());
    double gap = std::numeric_limits<double>::infinity();
    for (qsizetype i = 1; i < xs.size(); ++i) {
        if (xs[i] > xs[i - 1])
            gap = std::min(gap, xs[i] - xs[i - 1]);
    }
    return std::isfinite(gap) ? gap : 1;
}

namespace {

// EffectiveRange with the extents of the series found once for every axis, when an axis needs them.
AxisRange effectiveRange(const ChartDoc &doc, AxisId id, std::optional<QList<PointsExtent>> &extents)
{
    const ChartAxis &axis = doc.axis(id);
    Extent data;
    // With both ends fixed the points are not read.
    if (axis.autoMinimum() || axis.autoMaximum()) {
        if (!extents)
            extents = seriesExtents(doc);
        data = dataExtent(doc, id, *extents);
    }
    // With the other end automatic, a minimum fixed at 5 gives 5 to 6, and a maximum fixed at 5
    // gives 4 to 5.
    if (data.empty()) {
        // Nothing drawn against the axis: 0 to 1, or one unit beside a fixed end.
        data.low = axis.autoMaximum() ? (axis.autoMinimum() ? 0 : axis.minimum()) : axis.maximum() - 1;
        data.high = data.low + 1;
    }
    AxisRange range{axis.autoMinimum() ? data.low : axis.minimum(),
                    axis.autoMaximum() ? data.high : axis.maximum()};
    // An automatic end on the far side of a fixed one meets it.
    if (range.minimum > range.maximum) {
        // With a minimum fixed at 10 and data up to 6, the maximum becomes 10 here and 11 below,
        // where just the automatic ends are widened.
        if (axis.autoMaximum())
            range.maximum = range.minimum;
        else
            range.minimum = range.maximum;
    }
    if (range.minimum == range.maximum) {
        if (axis.autoMinimum())
            range.minimum -= 1;
        if (axis.autoMaximum())
            range.maximum += 1;
    }
    return range;
}

} // namespace

AxisRange EffectiveRange(const ChartDoc &doc, AxisId id)
{
    std::optional<QList<PointsExtent>> extents;
    return effectiveRange(doc, id, extents);
}

AxisRange PaddedRange(const AxisRange &range, const ChartAxis &axis, double pixels, double length)
{
    // The negated comparisons make NaN return the range as it came. The length limit keeps the
    // divisor below positive and the padding under half the span.
    if (!(pixels > 0) || !(length > 4 * pixels))
        return range;
    // The padding is measured on the widened range, so the divisor leaves out the room at both
    // ends: 0 to 100 on 220 pixels with 10 to spare gets 5 a side, and -5 to 105 then has 2 pixels
    // a unit.
    const double pad = pixels / (length - 2 * pixels) * range.span();
    return {range.minimum - (axis.autoMinimum() ? pad : 0), range.maximum + (axis.autoMaximum() ? pad : 0)};
}

AxisRange SteppedRange(const AxisRange &range, const ChartAxis &axis)
{
    const double span = range.span();
    if (!(span > 0) || !std::isfinite(span))
        return range;
    // A range of 3 to 97 has a twentieth of 4.7, hence step 5 and a result of 0 to 100. The step
    // comes from the span before either end moves, so both ends use the same one.
    const double step = roundStepOf(span / StepsPerSpan);
    AxisRange stepped = range;
    if (axis.autoMinimum())
        stepped.minimum = stepBeyond(range.minimum, step, false);
    if (axis.autoMaximum())
        stepped.maximum = stepBeyond(range.maximum, step, true);
    return stepped;
}

std::array<AxisRange, 3> ShownRanges(const ChartDoc &doc)
{
    // One series with kept points is enough to step the automatic ends of all three axes.
    const bool keeps = std::any_of(doc.allSeries().begin(), doc.allSeries().end(),
                                   [](const ChartSeries &series) { return series.keptCount() > 0; });
    std::optional<QList<PointsExtent>> extents;
    std::array<AxisRange, 3> ranges;
    for (AxisId id : {AxisId::Left, AxisId::Right, AxisId::Bottom}) {
        const AxisRange range = effectiveRange(doc, id, extents);
        ranges[int(id)] = keeps ? SteppedRange(range, doc.axis(id)) : range;
    }
    return ranges;
}

double AxisScale::valueAt(double pixel) const
{
    return length != 0 ? range.minimum + (pixel - start) / length * range.span() : range.minimum;
}

double TickIncrement(const AxisRange &range, double increment, int maxTicks, bool time)
{
    const double span = range.span();
    maxTicks = std::max(maxTicks, 1);
    if (increment > 0) {
        if (!(span > 0))
            return increment;
        // A given increment is multiplied by a whole number, so ticks stay on its multiples: span
        // 10, increment 1 and maxTicks 4 give 3.
        return increment * std::max(1.0, std::ceil(span / increment / maxTicks));
    }
    if (!(span > 0))
        return time ? 1 / SecondsPerDay : 1;
    if (time) {
        static constexpr double steps[] = {1,   2,   5,    10,   15,   30,    60,    120,   300,
                                           600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
        // Time values are days: one hour with maxTicks 8 needs at least 450 seconds and takes 600.
        // Spans too long for one-day steps go on to whole days, 20 days giving 3.
        for (double seconds : steps) {
            if (span / (seconds / SecondsPerDay) <= maxTicks)
                return seconds / SecondsPerDay;
        }
        return std::ceil(span / maxTicks);
    }
    double step = roundStepOf(span / maxTicks);
    // A round step that leaves fewer than two ticks in the range gives way to the next smaller one, so that
    // a value can always be read off between two labels.
    if (AxisTicks(range, step).size() < 2) {
        // Range 1 to 6 with maxTicks 2 starts at step 5, which has one tick; the factor 0.4 makes
        // it 2, with ticks 2, 4 and 6. Steps led by 1 or 2 are halved. The small addition keeps
        // log10 of an exact power of ten from landing a decade too low.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        step *= mantissa > 4 ? 0.4 : 0.5;
    }
    return step;
}

QList<double> AxisTicks(const AxisRange &range, double increment)
{
    QList<double> ticks;
    if (!(increment > 0) || !std::isfinite(range.minimum) || !std::isfinite(range.maximum))
        return ticks;
    // A thousandth of a step of slack, so that a tick computed a rounding error past an end is kept.
    const double slack = increment * 1e-3;
    const double first = std::ceil((range.minimum - slack) / increment);
    const double last = std::floor((range.maximum + slack) / increment);
    // Too fine an increment gives no ticks instead of a huge list.
    if (last - first > 100000)
        return ticks;
    // Multiplying for each tick keeps rounding errors from adding up along the axis.
    for (double n = first; n <= last; ++n)
        ticks.append(n * increment);
    return ticks;
}

QList<ChartAxisLabel> TimeAxisTicks(const AxisRange &range, double increment, const QString &pattern,
                                    int maxTicks)
{
    QList<ChartAxisLabel> labels;
    for (double tick : AxisTicks(range, TickIncrement(range, increment, maxTicks, true)))
        labels.append({tick, DayFractionText(tick, pattern)});
    return labels;
}

namespace {

struct Span
{
    double from;
    double to;

    bool meets(const Span &other) const { return from < other.to && other.from < to; }
};

Span labelSpan(double centre, double extent)
{
    return {centre - extent / 2, centre + extent / 2};
}

// The first series that labels its points, for the bottom axis.
const ChartSeries *labelledSeries(const ChartDoc &doc)
{
    for (const ChartSeries &series : doc.allSeries()) {
        if (series.labels.kind() != LabelFormat::Kind::None && !series.points.isEmpty())
            return &series;
    }
    return nullptr;
}

} // namespace

QList<ChartAxisLabel> VisibleValueLabels(const ChartDoc &doc, AxisId id, const AxisScale &scale,
                                         const TextMetrics &metrics)
{
    const ChartAxis &axis = doc.axis(id);
    const auto within = [&](double value) {
        return value >= scale.range.minimum && value <= scale.range.maximum;
    };

    QList<ChartAxisLabel> labels;
    QList<Span> custom;
    // Custom labels are taken without testing them against one another; their boxes are kept for
    // the point labels to avoid.
    for (const ChartAxisLabel &label : axis.customLabels) {
        if (!within(label.value))
            continue;
        labels.append(label);
        custom.append(labelSpan(scale.pixelOf(label.value), metrics.width(label.text)));
    }

    const ChartSeries *series = id == AxisId::Bottom && axis.labelStyle == AxisLabelStyle::PointLabels
                                    ? labelledSeries(doc)
                                    : nullptr;
    if (series) {
        const QList<ChartPoint> &points = series->points;
        QList<int> order(points.size());
        std::iota(order.begin(), order.end(), 0);
        const auto byX = [&points](int a, int b) { return points[a].x < points[b].x; };
        if (!std::is_sorted(order.begin(), order.end(), byX))
            std::stable_sort(order.begin(), order.end(), byX);

        // Walking from left to right, a point whose centre lies inside the last kept box cannot fit: it is
        // passed over without making its text.
        double keptEnd = -std::numeric_limits<double>::infinity();
        // With texts 30 pixels wide at pixels 10, 30 and 45, the first box ends at 25, the second
        // would start at 15 and is left out, and the third starts at 30 and fits.
        for (int index : order) {
            const ChartPoint &point = points[index];
            if (!within(point.x))
                continue;
            const double at = scale.pixelOf(point.x);
            if (at < keptEnd)
                continue;
            const QString text = series->labels.text(point.label);
            if (text.isEmpty())
                continue;
            const Span box = labelSpan(at, metrics.width(text));
            if (box.from < keptEnd)
                continue;
            if (std::any_of(custom.begin(), custom.end(), [&box](const Span &c) { return c.meets(box); }))
                continue;
            labels.append({point.x, text});
            keptEnd = box.to;
        }
    }
    // Point labels were appended after the custom ones, so the two runs still have to be merged by
    // value.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const ChartAxisLabel &a, const ChartAxisLabel &b) { return a.value < b.value; });
    return labels;
}
