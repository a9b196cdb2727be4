/*
 * Turns the checked items of a graph window's menu into the step that fills its chart, and the
 * weather overlay list into steps of the same shape. One changeable table lies behind both
 * GraphBuilders() and SetGraphBuilder(), so a step put in by name is seen by every later reader of
 * the table. Row order is priority, because the first row whose condition holds wins. The overlay
 * rows are made once, on first use, and then stay as they are.
 */
#include "windows/graphs/GraphBuilders.h"

#include "session/ModelGlobals.h"
#include "windows/graphs/AverageLapChart.h"
#include "windows/graphs/GapAnalysis.h"
#include "windows/graphs/GapOnTrackChart.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapComparisonChart.h"
#include "windows/graphs/LapTimeChart.h"
#include "windows/graphs/PushToPassCharts.h"
#include "windows/graphs/SectionChart.h"
#include "windows/graphs/TowChart.h"
#include "windows/graphs/WeatherOverlays.h"

namespace {

using Window = const GraphWindowState &;

bool on(Window window, const char *item)
{
    return window.checked(QLatin1String(item));
}

// BuildLapTimeVsLSP must stand before BuildLapTimeAnalysis: with "mnuLapTimeAnalysis" and
// "mnuvsLSP" both checked the two conditions hold, and the plain row would win if it came first.
// "mnuWeather" has no row, so that chart type alone selects no builder.
QList<GraphBuilderRow> &builderRows()
{
    // The conditions are lambdas without captures, which is what lets them convert to the plain
    // function pointer in GraphBuilderRow::applies.
    static QList<GraphBuilderRow> rows{
        // The gap analysis needs a race; outside one a restored "Gap Analysis" draws no builder.
        {QStringLiteral("BuildGapAnalysis"),
         [](Window w) { return on(w, "mnuGapAnalysis") && LiveSessionInfo.RunType == u"R"; },
         BuildGapAnalysis},
        {QStringLiteral("BuildGapOnTrack"), [](Window w) { return on(w, "mnuGapOnTrackAnalysis"); },
         BuildGapOnTrack},
        {QStringLiteral("BuildGapToLeader"),
         [](Window w) { return on(w, "mnuGapToLeaderAnalysis") || on(w, "mnuGapToClassLeaderAnalysis"); },
         BuildGapToLeader},
        {QStringLiteral("BuildLapDiffAnalysis"), [](Window w) { return on(w, "mnuLapDiffAnalysis"); },
         BuildLapDiffAnalysis},
        {QStringLiteral("BuildLapAnalysis"), [](Window w) { return on(w, "mnuLapAnalysis"); },
         BuildLapAnalysis},
        {QStringLiteral("BuildAverageLaptimes"), [](Window w) { return on(w, "mnuAverageLaptimes"); },
         BuildAverageLaptimes},
        {QStringLiteral("BuildTowAnalysis"), [](Window w) { return on(w, "mnuTowAnalysis"); },
         BuildTowAnalysis},
        {QStringLiteral("BuildSectionAnalysis"), [](Window w) { return on(w, "mnuSectionAnalysis"); },
         BuildSectionAnalysis},
        {QStringLiteral("BuildLapTimeVsLSP"),
         [](Window w) { return on(w, "mnuLapTimeAnalysis") && on(w, "mnuvsLSP"); }, BuildLapTimeVsLSP},
        {QStringLiteral("BuildLapTimeAnalysis"), [](Window w) { return on(w, "mnuLapTimeAnalysis"); },
         BuildLapTimeAnalysis},
        {QStringLiteral("BuildP2PRemaining"), [](Window w) { return on(w, "mnuP2PRemaining"); },
         BuildP2PRemaining},
        {QStringLiteral("BuildP2PUsed"), [](Window w) { return on(w, "mnuP2PUsed"); }, BuildP2PUsed},
        {QStringLiteral("BuildP2PUsedPerSection"), [](Window w) { return on(w, "mnuP2PUsedPerSection"); },
         BuildP2PUsedPerSection},
        {QStringLiteral("BuildPassesPerSection"), [](Window w) { return on(w, "mnuPassesPerSection"); },
         BuildPassesPerSection},
        {QStringLiteral("BuildPassesPerLap"), [](Window w) { return on(w, "mnuPassesPerLap"); },
         BuildPassesPerLap},
        {QStringLiteral("BuildTelemetry"), [](Window w) { return on(w, "mnuTelemetry"); }, {}},
    };
    return rows;
}

} // namespace

const QList<GraphBuilderRow> &GraphBuilders()
{
    return builderRows();
}

// A name that matches no row changes nothing and gives no sign of it. QList is implicitly shared,
// so writing here leaves copies taken earlier with their old step.
void SetGraphBuilder(const QString &name, GraphStep build)
{
    for (GraphBuilderRow &row : builderRows()) {
        // The step is moved out at the first match, so row names must stay unique.
        if (row.name == name)
            row.build = std::move(build);
    }
}

const QList<GraphOverlayRow> &GraphOverlays()
{
    static const QList<GraphOverlayRow> rows = [] {
        QList<GraphOverlayRow> overlays;
        // Each lambda refers to the overlay element itself, so the elements of WeatherOverlays()
        // must stay in place as long as these static rows live.
        for (const WeatherOverlay &overlay : WeatherOverlays()) {
            overlays.append({QLatin1String(overlay.item), QLatin1String(overlay.name),
                             [&overlay](GraphBuild &build) { BuildWeatherOverlay(build, overlay); }});
        }
        return overlays;
    }();
    return rows;
}
