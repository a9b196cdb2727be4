/*
 * Works out how a car's series looks and writes that onto the chart series. A style is a set of
 * optional fields, and an empty one leaves the series as it is. TakeCarSeries() applies the
 * creation style once to a new series, then the per-call style on every use, so a reused series
 * keeps whatever the second style leaves out. Values set on the car come before the window's
 * sizes.
 */
#include "windows/graphs/GraphSeriesStyle.h"

#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"

namespace {

// No colour and no failure means the series keeps the colour it has.
struct CarColor
{
    std::optional<TColor> color;
    bool paletteFailed = false;
};

// The first source that is set wins: the graph colour, then a car colour other than the default,
// then the palette.
CarColor colorOf(const TCompetitorInfo &car)
{
    if (car.GraphColor >= 0)
        return {car.GraphColor};
    if (car.CarColor != DefaultCarColor)
        return {car.CarColor};
    // A negative ID would give a negative palette index below.
    if (car.TransponderID < 0)
        return {};
    if (GraphColors.isEmpty())
        return {std::nullopt, true};
    // The ID picks the entry, so a car keeps its colour whatever its place in the list: ID 23 with
    // ten colours gives entry 3.
    return {GraphColors[car.TransponderID % GraphColors.size()]};
}

// Negative means not set, while zero counts as a value of the car's own.
std::optional<int> own(qint32 value)
{
    return value >= 0 ? std::optional<int>(value) : std::nullopt;
}

bool imageRule(const TCompetitorInfo &car, bool useImages)
{
    return useImages && car.CarNumberImage && !car.CarNumberImage->isNull();
}

SeriesStyle creationStyle(const TCompetitorInfo &car, SeriesKind kind, int seriesCount,
                          const GraphSizes &sizes)
{
    SeriesStyle style;
    style.transparent = sizes.lineWidth <= 0;
    switch (kind) {
    // The per-call style has no width for a Line, so later calls leave the width given here
    // unchanged.
    case SeriesKind::Line:
        style.pointsVisible = true;
        style.width = own(car.GraphWidth).value_or(sizes.lineWidth);
        break;
    case SeriesKind::FastLine:
        style.pointsVisible = false;
        break;
    case SeriesKind::Bar:
        style.width = sizes.lineWidth;
        break;
    case SeriesKind::Point:
        style.pointsVisible = true;
        // The count already includes the new series, so the first one gets index 0, the circle.
        style.shape = PointerStyleForIndex(seriesCount - 1);
        style.pointSize = sizes.pointSize;
        style.width = sizes.lineWidth;
        break;
    }
    return style;
}

SeriesStyle callStyle(const TCompetitorInfo &car, SeriesKind kind, int seriesCount, const GraphSizes &sizes,
                      bool useImages)
{
    SeriesStyle style;
    const CarColor color = colorOf(car);
    style.color = color.color;
    style.paletteFailed = color.paletteFailed;
    const bool picture = imageRule(car, useImages);
    switch (kind) {
    case SeriesKind::Line:
        style.pointSize = own(car.GraphSize).value_or(sizes.pointSize);
        style.shape = picture ? PointerStyle::Rectangle
                              : own(car.GraphShape).value_or(PointerStyleForIndex(seriesCount));
        // The null pointer is still a value in the optional field, so it clears a picture left by
        // an earlier car instead of keeping it.
        style.marker = picture ? car.CarNumberImage : nullptr;
        break;
    case SeriesKind::FastLine:
        style.width = own(car.GraphWidth).value_or(sizes.lineWidth);
        break;
    case SeriesKind::Bar:
        // With no width of the car's own, the bar keeps the one it was created with.
        style.width = own(car.GraphWidth);
        break;
    case SeriesKind::Point:
        style.pointSize = own(car.GraphSize);
        style.width = own(car.GraphWidth);
        style.shape = picture ? std::optional<int>(PointerStyle::Rectangle) : own(car.GraphShape);
        style.marker = picture ? car.CarNumberImage : nullptr;
        break;
    }
    return style;
}

} // namespace

SeriesStyle CarSeriesStyle(const TCompetitorInfo &car, SeriesKind kind, bool creating, int seriesCount,
                           const GraphSizes &sizes, bool useImages)
{
    return creating ? creationStyle(car, kind, seriesCount, sizes)
                    : callStyle(car, kind, seriesCount, sizes, useImages);
}

void ApplySeriesStyle(ChartSeries &series, const SeriesStyle &style)
{
    if (style.color)
        series.color = *style.color;
    if (style.width)
        series.width = *style.width;
    if (style.pointSize)
        series.pointSize = *style.pointSize;
    if (style.shape)
        series.pointerStyle = *style.shape;
    if (style.pointsVisible)
        series.pointsVisible = *style.pointsVisible;
    if (style.transparent)
        series.transparent = *style.transparent;
    // The outer test asks whether the style says anything about the marker, the inner one whether
    // there is a picture; without one, an empty image replaces the old marker.
    if (style.marker)
        series.marker = *style.marker ? **style.marker : QImage();
}

int PointerStyleForIndex(int n)
{
    static constexpr int styles[] = {
        PointerStyle::Circle,       PointerStyle::Triangle,      PointerStyle::DownTriangle,
        PointerStyle::LeftTriangle, PointerStyle::RightTriangle, PointerStyle::Diamond,
        PointerStyle::Rectangle,    PointerStyle::Hexagon,       PointerStyle::Donut,
    };
    constexpr int count = int(std::size(styles));
    // Adding the count keeps a negative n in range: -1 gives 8, the donut, and 9 wraps to 0, the
    // circle.
    return styles[((n % count) + count) % count];
}

ChartSeries &TakeCarSeries(GraphBuild &build, const TCompetitorInfo &car, SeriesKind kind)
{
    const GraphWindowState &window = build.window;
    const GraphSizes sizes{window.GraphLineWidth, window.GraphPointSize};
    const bool useImages = window.checked(QStringLiteral("mnuUseCarNumberImages"));
    bool created = false;
    ChartSeries &series = build.takeSeries(kind, &created);
    // Read after takeSeries(), so that a series just made is counted.
    const int count = build.chart.seriesCount();
    if (created)
        ApplySeriesStyle(series, CarSeriesStyle(car, kind, true, count, sizes, useImages));
    // Applied second, so the car's own values override the creation defaults.
    const SeriesStyle style = CarSeriesStyle(car, kind, false, count, sizes, useImages);
    ApplySeriesStyle(series, style);
    // Only a FastLine reports the empty palette, and it does so in the window's caption; other
    // kinds just keep their colour.
    if (style.paletteFailed && kind == SeriesKind::FastLine)
        build.window.caption = QStringLiteral("Error setting Series Color:") + car.Number +
                               QStringLiteral(" (") + QString::number(car.TransponderID) + u')';
    return series;
}
