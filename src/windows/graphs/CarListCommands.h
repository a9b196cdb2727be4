#pragma once

#include <QString>
#include <QStringList>

class GraphMenu;
class GraphWindowState;
class QAction;

// The cars a refresh charts, by the car-list choice of the chart menu, in the order of the displayed
// competitor list: "All Cars" (every car with a class other than "Safety"), "My Class" (the own car's class,
// when the own car and its class are set), "Cars On Track" (status "Active"), else the cars checked in the
// results grid, checking "Synchronize Car List" when it is not.
QStringList ChosenCars(GraphMenu &menu);

// "Synchronize Car List": checks the item when clicked and refreshes; the refresh takes the checked cars.
void SynchronizeCarList(GraphWindowState &window, QAction *sender);
// "Custom Car List": asks for the cars, blanks and commas separating them, and refreshes.
void EditCarList(GraphWindowState &window, QAction *sender);
// Appends a car the list does not hold yet (after dropping the series beyond the list); its position, or -1
// when it was there already. No refresh: the car stays while "Custom Car List" keeps the list.
int AddCarToGraph(GraphWindowState &window, const QString &number);
// Removes the series beyond one per car of the list, before a car or a virtual car is added.
void RemoveUnusedSeries(GraphWindowState &window);
// "Clear All Cars": takes the check marks of the listed cars away in the results grid (not in the car
// settings file), empties the list and unchecks "All Cars" and "My Class".
void ClearAllCars(GraphWindowState &window);
