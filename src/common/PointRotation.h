#pragma once

#include <QPoint>

// Turns a point about a centre by an angle in radians; positive angles turn clockwise on a screen whose
// Y axis points down. Coordinates are rounded half to even.
QPoint RotatePointXY(int x, int y, double angle, int cx, int cy);
QPoint RotatePoint(QPoint point, double angle, QPoint centre);
