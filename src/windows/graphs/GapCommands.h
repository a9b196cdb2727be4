#pragma once

class GraphWindowState;
class QAction;

// The gap analysis's own commands.

// "Add Virtual Car": the car of the highlighted series (else asked), then its offset: "L" adds its lap-down
// lines, 0 or nothing removes its virtual cars, a number of seconds adds it shifted by that much; then the
// chart refreshes with the item. A lap line or a car number with "-" ends the command unchanged.
void AddVirtualCar(GraphWindowState &window, QAction *sender);

// "Extrapolate Laps": the laps to project past each car's last one (0 to stop); the item is checked while
// there are any, and the chart refreshes as the main window's refresh does (Pause holds it back).
void SetExtrapolateLaps(GraphWindowState &window);

// A click on the chart title while the gap analysis measures against the average lap: that lap's time is
// asked and the chart refreshes. Otherwise nothing happens.
void ClickGapTitle(GraphWindowState &window);
