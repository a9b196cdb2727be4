#pragma once

#include <QString>

class GraphWindowState;

// Who asked for a chart refresh. Only a refresh without a sender (the main window's display refresh, the
// window's creation, "Extrapolate Laps") is held back while "Pause" is checked.
enum class RefreshSender { None, MainWindow, ResultsGrid, Timer, MenuItem, Shown, Chart };

// Redraws the window's chart: nothing while the window is not shown; while paused without a sender only the
// caption's " (PAUSED)" mark; else the car list by the car-list choice, the one builder of the checked
// chart type (or the "no cars selected" title), the checked weather overlays against time of day, the
// series this refresh did not use removed, the lap status bands, and one draw.
void RefreshChart(GraphWindowState &window, RefreshSender sender);

// Appends " (PAUSED)" unless the caption says "PAUSED" already.
void MarkPaused(QString &caption);
