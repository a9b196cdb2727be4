#pragma once

#include "mainwindow/MainMenu.h"
#include "mainwindow/ProgramWindows.h"

class TfrmMain;

// The Telemetry menu: the decoder's telemetry switch, the gauge windows added one at a time or one per car
// in a block, the block aligned to a corner or the centre of the desktop and given one size. Each gauge
// window (TelemDisplayControl) shows the car of its RegNr, or follows the first car on track in autoswitch.
// The items that make gauge windows are disabled while that kind of window is not built.
QList<MenuSpec> TelemetryMenus();
QList<MenuItemSpec> TelemetryMenuItems(const QList<WindowRegistration> &windows = ProgramWindows());

// Add Display: one more gauge window, which asks the user for its car.
void AddTelemDisplay(TfrmMain &main);
// Include All Cars: asks "columns x rows" and opens one window per live car up to that many, in a block; a
// bare answer opens one window for that car number.
void TelemetryAllCars(TfrmMain &main);
// Moves the block of gauge windows to the corner (or centre) checked in the Alignment menu.
void SetTelemetryAlignment(TfrmMain &main);
// Asks "width x height" and gives every gauge window that size, keeping the block's columns. Without a
// gauge window there is no block: nothing is asked.
void SetTelemetryWindowSize(TfrmMain &main);
