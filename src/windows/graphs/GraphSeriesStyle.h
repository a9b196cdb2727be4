#pragma once

#include "session/CompetitorInfo.h"
#include "ui/chart/ChartSeries.h"

#include <QString>
#include <optional>

struct GraphBuild;

// A car's looks on a chart come, in this order, from its own chart style (GraphColor, GraphShape, GraphSize,
// GraphWidth; below 0 = none), its own car colour, the palette GraphColors by transponder number, and the
// window's line width and point size.

// The window-wide sizes a car without sizes of its own is drawn with.
struct GraphSizes
{
    qint32 lineWidth = 1; // below 1 hides every series
    qint32 pointSize = 3;
};

// What one styling call sets on a series; a value left empty leaves the series' own.
struct SeriesStyle
{
    std::optional<TColor> color;
    std::optional<int> width;
    std::optional<int> pointSize;
    std::optional<int> shape;
    std::optional<bool> pointsVisible;
    std::optional<bool> transparent;
    // The car-number picture drawn as the marker; a null picture takes a picture away.
    std::optional<CarNumberImageRef> marker;
    // The palette was asked for a colour it does not have (it is empty); the colour is left as it was.
    bool paletteFailed = false;
};

// The style of a car's series of a kind. With `creating` the settings a new series gets once (marker,
// width, transparency and, for point series, the shape), else the settings every call applies (colour,
// sizes, shape and the car-number picture). `seriesCount` is the number of series on the chart with this one
// among them: a line series of a car without a shape of its own takes the shape for that count, a new
// point series the shape for the count before it. `useImages`: "Use CarNumber images" is checked.
SeriesStyle CarSeriesStyle(const TCompetitorInfo &car, SeriesKind kind, bool creating, int seriesCount,
                           const GraphSizes &sizes, bool useImages);

void ApplySeriesStyle(ChartSeries &series, const SeriesStyle &style);

// The pointer style (PointerStyle numbers) of the n-th series: circle, triangle, down triangle, left and
// right triangle, diamond, rectangle, hexagon and donut, repeating every nine.
int PointerStyleForIndex(int n);

// What a builder calls for each series of a car: the series at the build's counter, made when the chart has
// none of the kind there and given its creation settings, then styled for the car; the counter moves on.
// The builder then clears it, titles it (car number first) and fills it. A fast line series whose colour
// the palette cannot give marks the window's caption "Error setting Series Color:<car> (<transponder>)".
ChartSeries &TakeCarSeries(GraphBuild &build, const TCompetitorInfo &car, SeriesKind kind);
