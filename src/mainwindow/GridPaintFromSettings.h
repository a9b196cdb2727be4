#pragma once

#include "mainwindow/results/GridPaintSettings.h"

// The grid colours as the settings and the theme left them.
GridPaintSettings CurrentGridPaint();
