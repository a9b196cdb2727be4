#pragma once

#include "mainwindow/results/GridPaintSettings.h"

class QWidget;

// The grid colours as the settings and the theme left them.
GridPaintSettings CurrentGridPaint();
// The same for one grid: its unshaded rows take the grid's own background and text colours, which follow the
// theme.
GridPaintSettings CurrentGridPaint(const QWidget &grid);
