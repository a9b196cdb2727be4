#pragma once

#include <QPoint>
#include <Qt>

// A mouse-down in a grid as the grid layer reports it: the cell (row 0 is the title row; -1, -1 outside the
// cells), the button, the keys held and the position in the grid.
struct GridClick
{
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers;
    int column = -1;
    int row = -1;
    QPoint position;
};
