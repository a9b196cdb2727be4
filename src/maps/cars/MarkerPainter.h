#pragma once

#include "common/Colors.h"

#include <QColor>
#include <QList>
#include <QPoint>

class QPainter;
struct MarkerSpec;

// Paints the car markers and highlighted stretches of the track onto a map window's buffer, antialiased,
// with the shapes of MarkerShapes. `ms` is the millisecond of the time of day the refresh draws at.

// A settings colour with the alpha given; system colours resolved. Every map painter converts through it.
QColor ToArgb(TColor color, int alpha = 255);

struct MarkerPaint
{
    QColor edge;
    QColor fill;
    bool flash = false;
    bool outline = false;
    bool blinkingOutline = false;
    int edgeWidth = 1;
    int ms = 0;
};

void drawCircle(QPainter &painter, int x, int y, int sizeA, int sizeB, const MarkerPaint &paint);
void drawDiamond(QPainter &painter, int x, int y, int sizeX, int sizeY, const MarkerPaint &paint);
void drawSquare(QPainter &painter, int x, int y, int sizeX, int sizeY, const MarkerPaint &paint);

// A decided marker with its label centred on it. Whether the car counts as drawn: its label lies on the
// picture (a marker outside it is clipped and gets no label), or it is the pace car.
bool DrawMarker(QPainter &painter, const MarkerSpec &spec, int edgeWidth, int ms);

// The colour a stretch is drawn in: its own, or the post-pit car colour for a negative one.
TColor StretchColor(TColor color, TColor postPitCarColor);

// The outline from `start` over `length` metres (negative: over the start/finish line) as a translucent
// line `postPitSize` wide, a point every `step` metres; a stretch no longer than a step is a dot.
void DrawTrackStretch(QPainter &painter, const QList<QPoint> &screenPoints, double start, double length,
                      TColor color, int step, int postPitSize);
