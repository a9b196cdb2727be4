#pragma once

#include "ui/chart/ChartScale.h"

#include <Qt>

class GraphWindowState;
class QAction;

// What a graph window's chart does with the mouse and with the popup commands that act on the chart
// itself, as rules over the window's state and chart; the window only passes the view's signals on and
// draws the result.

// An axis value as the prompts offer it: its shortest form, with the current decimal separator.
QString AxisValueText(double value);

// The car number a series title begins with: the text before its first "-", trimmed.
QString SeriesCarNumber(const QString &title);

// A series counts as highlighted while its line is four times the window's line width.
bool IsHighlighted(const GraphWindowState &window, int series);
// Every series back to its car's looks: a thick line to the car's own width (else twice the line width for
// a driver's series, else the line width), line markers to the car's own size (else the point size). Cars
// are looked up without being added.
void NormalLooks(GraphWindowState &window);
// The series drawn thick, its car's name in HighlightedSeries, and the hint shown.
void Highlight(GraphWindowState &window, int series, const QString &hint);
// The series back to the line width, HighlightedSeries and the hint emptied.
void Unhighlight(GraphWindowState &window, int series);

// A click on a point: alone, it highlights that one series ("#title (x,y)"); with Shift it toggles the
// series and leaves the others as they are.
void ClickSeries(GraphWindowState &window, int series, int point, bool shift);

// A click on a legend entry; true when the chart editor is to open (Ctrl), which is all that click does.
// Otherwise as a click on a series with the hint "#title"; a right button that highlights makes the next
// context menu the car's style popup. Nothing happens with one series or none.
bool ClickLegend(GraphWindowState &window, int series, Qt::MouseButton button,
                 Qt::KeyboardModifiers modifiers);

// A click on the bottom axis: the axis automatic, then the lowest and highest lap (or time of day) to
// show are asked; a 0 or an answer above the shown maximum frees that end and unchecks "Lock Scale", any
// other fixes it and checks "Lock Scale". An answer that is no number ends the command where it is.
void BottomAxisPrompts(GraphWindowState &window);

// "Set Min/Max" and a click on the left axis: the left axis's ends asked as the chart type words them; 0
// frees an end. The chart refreshes with the sender, unless an answer was no number or the axis refused a
// limit, which ends the command silently.
void SetMinMax(GraphWindowState &window, QAction *sender);

// "Time Range": the first and last time of day the time axes show (0 or empty: open), then the chart menu
// handler with the item. An answer that reads as no time keeps that end.
void TimeRangePrompts(GraphWindowState &window, QAction *sender);

// Shift with the wheel over a vertical axis that starts (its top) at axisStart and is axisLength pixels
// long: one step zooms in (delta above 0) or out by up to a tenth of the range at each end, more at the end
// farther from the mouse; an end whose outer tenth holds the mouse stays.
AxisRange ShiftWheelZoom(const AxisRange &range, double axisStart, double axisLength, double mouseY,
                         int delta);

// A dragged rectangle's range fixed on the axis; the telemetry chart pauses so that the main window's
// refreshes leave the zoomed view alone.
void ApplyZoom(GraphWindowState &window, AxisId axis, double minimum, double maximum);

// The popup about to open: "Select Section" shown for the section charts only, with an item for every
// section of the track that has none yet.
void PreparePopup(GraphWindowState &window);

// "test": on an empty chart, one line series "Telemetry Test" of the lap distances logged in the session
// database's telemetry table, labelled with their times of day; on a chart with series, nothing.
void AddTelemetryTest(GraphWindowState &window);
