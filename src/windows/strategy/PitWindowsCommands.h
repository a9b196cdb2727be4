#pragma once

#include <QString>

class GridModel;

// The pit windows' commands that correct the fuel and stop data behind the table: they act on the live
// model and ask through Dialogs; the table and chart show the result at their next refresh. A table row's
// car is the live car of the number in its "Nr" column; a row whose car is not in the live list (a replayed
// car, a row left from a cleared session) does nothing.

// The live index of the car of a table row; -1 when the row holds no car of the live list.
int PitWindowsRowCar(const GridModel &grid, int row);

// A left click on the "Nr", "Name" or "Fuel" cell of a car: asks for the fuel now in the car and stores
// the fuel used in its current stint as the tank less the answer.
void AskFuelInCar(const GridModel &grid, int column, int row);

// The capacity text the editor's Pit Stops page gets on a double click: the default tank, in litres when
// metric.
QString FuelCapacityText();

// Asks for the minimum pit-lane time of a fuel stop when asked from the menu, then counts every car's
// stops again against it. The editor, which stored the value itself, calls it with askUser false.
void SetMinimumPitStopTime(bool askUser);

// Deletes the last pit stop of the row's car after confirmation.
void DeletePitStop(const GridModel &grid, int column, int row);

// Deletes the last stop of every running car when it was not made under green, after confirmation.
void DeleteLastNonGreenPitStops();

// Lap fuel, pit windows and fuel stops of every live car computed again.
void RecalculatePitWindows();
