#pragma once

#include <QImage>
#include <QRectF>
#include <functional>
#include <vector>

class QPainter;

// The images a striped painting's helper threads paint into, kept from one paint to the next so that a
// window repainted every second does not fault in fresh memory each time.
using StripImages = std::vector<QImage>;

// The threads a striped painting paints on at most: the window's own and helpers.
int StripPainterCount();

// Paints a picture clipped to `area` in `strips` strips side by side, `paintStrip(painter, painterIndex,
// strip)` painting all of the picture that reaches `strip` (the painter is clipped to it). On a screen
// painter the window's own thread (painter index 0) and helper threads (1 up to StripPainterCount() - 1)
// each take the next strip left until none is left, a helper painting into its image in `images`, and the
// helpers' strips are laid beside the window's own, so a chart of many thousand points paints on every core
// and each pixel is laid once. One painter index paints its strips one after another. Anywhere else (a PDF,
// a scaled painter) the whole area is painted as one strip. `paintStrip` must only read what another
// painter index's call reads.
void PaintInStrips(QPainter &painter, const QRectF &area, int strips, StripImages &images,
                   const std::function<void(QPainter &, int, const QRectF &)> &paintStrip);
