#pragma once

class TfrmMain;
class TfrmRunningOrder;

// Puts the race monitoring windows - the running order (F9), the timeline audit (Ctrl+F9), the clocks
// (Ctrl+Alt+C), the linear map (Ctrl+Alt+F9) and the map legend - into the window table, before the main
// window is made.
void InstallRaceWindows();

// The line chart's own running order ("LineChartRunningOrder"), made on first use: a purple window that
// starts with Start Grid and BlendLine unchecked, frozen at the crossings the chart picks.
TfrmRunningOrder *OpenLineChartRunningOrder(TfrmMain &main);
// Rebuilds it after a crossing while it is shown and has no timer of its own; nothing before it is made.
void RebuildLineChartRunningOrder();
