#pragma once

#include "common/Colors.h"

#include <QColor>
#include <QString>
#include <Qt>
#include <functional>

// How one cell looks: computed by a grid's pure style function and drawn the same way by the view's
// delegate and by the printer. Colours are Windows colour values ($00BBGGRR) as the settings hold them.
struct CellStyle
{
    TColor brush = clWhite;
    TColor font = clBlack;
    int fontGrow = 0; // points added to the grid's font size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool bottomBar = false; // a blue bar along the bottom edge: a value set moments ago
    TColor frame = clBlack; // colour of the frame round the cell, drawn when frameWidth is above 0
    int frameWidth = 0;     // pixels; a car in the pit lane is boxed in blue
    TColor rightEdge = -1;  // colour of a line along the right edge; -1: none
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    QString text; // the text shown: the cell text with its mark characters taken out

    bool operator==(const CellStyle &) const = default;
};

inline QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRgb(color);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

class GridModel;

// The style of a cell of a grid; the view and the printer call it for every cell they draw.
using CellStyler = std::function<CellStyle(const GridModel &grid, int column, int row)>;
