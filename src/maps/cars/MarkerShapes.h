#pragma once

#include <QList>
#include <QPolygon>

// The outlines of the car markers and of a highlighted stretch of the track, as points. Blinking follows
// the millisecond of the wall clock at drawing time (`ms`, 0 .. 999): nothing is kept between refreshes.

// The quarter seconds in which a flashing circle is drawn larger.
bool FlashPhase(int ms);

// A circle about (x, y) of radius max(sizeA, sizeB) (two pixels more while a flash is in its phase): 8,
// 16, 32 or 64 points as the radius grows, the first straight below the centre.
QPolygon CirclePolygon(int x, int y, int sizeA, int sizeB, bool flash, int ms);
// A diamond a little wider than its square would be, closed (the first point repeated).
QPolygon DiamondPolygon(int x, int y, int sizeX, int sizeY, bool flash);
// A square, one pixel larger each way in the first half-second of a flash.
QPolygon SquarePolygon(int x, int y, int sizeX, int sizeY, bool flash, int ms);

// Which outline points a stretch of the track from `start` over `length` metres runs through, one point
// every `step` metres, on an outline whose last point is `n`. A stretch over the start/finish line is
// drawn as two polylines; one no longer than a step is a single dot.
struct StretchPlan
{
    QList<QList<int>> polylines; // outline indexes
    int dot = -1;                // the outline index of the dot; -1 when polylines are drawn
};
StretchPlan StretchIndexLists(double start, double length, int step, int n);
