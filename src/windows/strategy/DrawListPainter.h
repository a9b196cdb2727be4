#pragma once

#include "windows/strategy/DrawList.h"

class QFont;
class QFontMetrics;
class QImage;
class QRect;
class QRegion;

// Draws the commands onto the image in their order, texts in that font.
void PaintDrawList(QImage &image, const DrawList &commands, const QFont &font);

// Draws the lists one after the other, only within `area`: the commands that may touch it, in their order,
// clipped to it. The pixels within it come out as a whole drawing of the lists leaves them.
void PaintDrawLists(QImage &image, const QList<DrawList> &lists, const QFont &font, const QRegion &area);

// The pixels a command may touch, texts measured generously in the font of those metrics.
QRect DrawCommandBounds(const DrawCommand &command, const QFontMetrics &metrics);
