#pragma once

#include "mainwindow/MainMenu.h"

// The items of the results commands: followed cars, check marks, class filters, hidden cars, the lap CSV
// files, clipboard and print.
QList<MenuItemSpec> ResultsCommandItems();
