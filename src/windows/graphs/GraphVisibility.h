#pragma once

#include <QString>

class GraphMenu;

// Which menu items fit which chart. The chart type checked, with the few states that change what fits it:
// a gap analysis in or outside a race and against the average lap or not, a lap time chart sorted by times
// or not, a telemetry chart against lap distance or another axis.
enum class ChartCase {
    AverageLaptimes,
    GapInRace,
    GapInRaceVsAverage,
    GapOutsideRace, // a "Gap Analysis" restored in another session: it draws nothing
    GapOutsideRaceVsAverage,
    GapOnTrack,
    GapToLeader,
    GapToClassLeader,
    Laptime,
    LaptimeSorted,
    LapDiff,    // "Lap Analysis (Accumulative)"
    LapSection, // "Lap Analysis (Section)"
    Section,
    Tow,
    PassesPerSection,
    PassesPerLap,
    P2PUsed,
    P2PUsedPerSection,
    P2PRemaining,
    TelemetryByDistance,
    TelemetryOtherAxis,
    Weather,
    NoType, // no chart type checked: every item keeps its visibility
    Count
};

ChartCase CurrentChartCase(const GraphMenu &menu, const QString &runType);

enum class ItemVisibility { Shown, Hidden, Kept };

// What the chart menu handler does with an item's visibility in a chart case; Kept for every item the
// rules do not name.
ItemVisibility VisibilityOf(const QString &item, ChartCase chartCase);

// Shows and hides the items the rules name.
void ApplyChartVisibility(GraphMenu &menu, ChartCase chartCase);

// The weather channels are enabled exactly when "vs Time Of Day" is shown and checked or "vs ElapsedTime" is
// checked: the overlays draw against time.
void EnableWeatherChannels(GraphMenu &menu);
