#pragma once

#include "ui/chart/ChartDoc.h"
#include "windows/graphs/GapWork.h"

#include <optional>

class GraphWindowState;

// The working state of one chart refresh, handed to the one builder it runs and then to the weather
// overlays. The contract every builder and overlay keeps:
// - It runs inside the refresh and does not draw: the refresh draws once at its end.
// - The car list holds at least one car (overlays also run with none).
// - A builder begins with beginBuilder(): series of other kinds go, the counter goes to 0. Overlays remove
//   nothing and go on from the counter the builder left.
// - Series are used by position: takeSeries() gives the series at the counter (made when missing) and moves
//   the counter on. The step clears it, sets its title, style and axis and fills it. Take a series only
//   for something that draws; every series from the final counter on is removed after the overlays.
// - Titles, axis scaling and the caption are the step's own; the refresh sets only the "no cars selected"
//   title.
// Further work values that a builder shares with the steps it calls become members here, named for what
// they hold; each refresh starts them afresh.
struct GraphBuild
{
    GraphWindowState &window;
    ChartDoc &chart;
    int counter = 0; // position of the next series to fill
    // A running index for the steps' loops over cars; after the car list was rebuilt, the number of
    // displayed competitors. The overlays read the competitor index the builder left in it.
    int loop = 0;
    TColor pointColor = ChartDoc::SeriesColor; // the colour the steps give each point they add
    double largestValue = 0; // the largest y value of the series filled so far (the lap charts raise it)
    int sectionIndex = -1;   // the section a section chart draws, in the track's section list
    GapWork gap{};           // the gap analysis's reference, caution offsets and ranges
    // Whether the Weather table exists, once the first weather overlay of the refresh read its new rows.
    std::optional<bool> weatherTable;

    void beginBuilder(SeriesKind kind)
    {
        chart.removeSeriesNotOf(kind);
        counter = 0;
    }

    ChartSeries &takeSeries(SeriesKind kind, bool *created = nullptr)
    {
        return chart.seriesAt(counter++, kind, created);
    }
};
