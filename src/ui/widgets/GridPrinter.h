#pragma once

#include "ui/grid/GridPrintLayout.h"

#include <functional>

class QFont;
class QPainter;

// Draws a laid-out grid print: one printer page per layout page, the font scaled as the layout says.
void PaintGridPrint(QPainter &painter, const GridPrintLayout &layout, const QFont &font,
                    const std::function<void()> &newPage);
