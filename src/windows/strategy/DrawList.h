#pragma once

#include "common/Colors.h"

#include <QList>
#include <QString>

// How a shape is filled: solid, not at all, or one of the six hatches.
enum class BrushStyle {
    Solid,
    Clear,
    ForwardDiagonal,
    DiagonalCross,
    BackwardDiagonal,
    Cross,
    Vertical,
    Horizontal
};

// One drawing step of the pit windows chart, with the brush, pen and font colour it is drawn with.
// Rectangles and ellipses span left, top to right, bottom (right and bottom outside) and are filled with
// the brush and outlined with the pen; a line runs from left, top to right, bottom; a text stands with its
// top-left corner at left, top, on a box of the brush colour unless the brush is clear; a fill covers the
// rectangle with the brush alone.
struct DrawCommand
{
    enum class Kind { Fill, Rectangle, Ellipse, Line, Text };

    Kind kind = Kind::Rectangle;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    QString text;
    TColor brush = clWhite;
    BrushStyle brushStyle = BrushStyle::Solid;
    TColor pen = clBlack;
    int penWidth = 1; // 0 draws as 1
    TColor font = clBlack;

    bool operator==(const DrawCommand &) const = default;
};

using DrawList = QList<DrawCommand>;
