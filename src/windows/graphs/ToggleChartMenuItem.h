#pragma once

class GraphWindowState;
class QAction;

// The chart menu handler, run by most items of the chart popup (sender: the item clicked) and without a
// sender when the window is created or the configuration editor changed its options. It keeps the radio
// groups and the x axis consistent, shows the items that fit the chart type, sets the caption, asks for the
// values some items need, and ends with a refresh; choosing "Weather" starts the 30-second update timer.
// "Gap Analysis" chosen outside a race becomes "Laptime Analysis"; restored without a sender it stays.
void ToggleChartMenuItem(GraphWindowState &window, QAction *sender);

// "Set Average Laptime": the gap analysis's own average lap time in seconds, offered as it stands (a
// negative one as 0); 0 lets the chart take its own average again. An answer that is no number keeps it.
void AskAverageLapTime(GraphWindowState &window);
