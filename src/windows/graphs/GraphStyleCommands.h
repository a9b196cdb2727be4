#pragma once

#include <QString>

class ChartDoc;
class GraphWindowState;
class QAction;

// The commands that change how a graph window's series look: the window-wide line width and point size
// ("Line Width", "Point Size", and the configuration editor without a sender), "Dark Mode", the base lap's
// "Color", and the per-car style popup, whose choices are stored per car in CarColors.ini.

// Applies GraphLineWidth to every series; asks first when the sender is the "Line Width" item. An answer
// that is no 32-bit integer shows "Invalid integer:<answer>. Please try again." and changes nothing.
void SetLineWidth(GraphWindowState &window, QAction *sender);
// Below 1 every series turns transparent (widths kept); else every series shows again and each one with a
// line takes the width, twice it for a driver's series (a title with "-" but not "-Lap").
void ApplyLineWidth(ChartDoc &chart, int width);

// Applies GraphPointSize to the markers of the line series from the first one up to the first series of
// another kind; asks first when the sender is the "Point Size" item (an answer that is no integer ends it).
void SetPointSize(GraphWindowState &window, QAction *sender);

// "Dark Mode": flips the item, then the chart's background, wall, title and axes go dark or light. Series
// colours stay.
void TogglDarkMode(GraphWindowState &window, QAction *item);
void ApplyDarkMode(ChartDoc &chart, bool dark);

// The base lap's "Color": the colour chosen goes into BaseLapColor and at once into the main settings file
// ([BaseLap] Color), then the chart menu handler runs with the item. Cancel changes nothing.
void SetBaseLapColor(GraphWindowState &window, QAction *sender);

// The per-car style popup: the car of the highlighted series gets a colour, line width, shape or shape
// size of its own (-1: the default again), stored in its record and in CarColors.ini, and the chart
// refreshes. No car, a cancelled colour or an answer that is no integer changes nothing.
enum class CarStyleField { Color, LineWidth, Shape, ShapeSize };
void EditCarStyle(GraphWindowState &window, CarStyleField field, QAction *sender);
// The car number of a series title: the text before the first blank, cut at its first "-".
QString HighlightedCarNumber(const QString &seriesTitle);
