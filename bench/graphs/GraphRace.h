#pragma once

#include "support/EnduranceRace.h"
#include "ui/widgets/QtChartView.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"

// The kept race with a graph window and a view for its chart; the graph benchmarks derive their fixtures
// from it.
struct GraphRace : EnduranceRace
{
    GraphRace();

    // Adds the window's section items; the item name of the track's middle section (empty without sections).
    QString addSectionItems();

    // Builds the window's chart with `builder` at each iteration, the view taking the chart as well when the
    // benchmark's argument is 1; counts the chart's series and points.
    void measureBuild(benchmark::State &state, void (*builder)(GraphBuild &));

    GraphWindowState window;
    // The fixture lives in a static, past main's application: the view is deleted as the application ends.
    QtChartView *view;
};
