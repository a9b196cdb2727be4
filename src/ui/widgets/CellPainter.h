#pragma once

#include "ui/grid/CellStyle.h"

#include <QImage>

class QFont;
class QPainter;
class QRect;

// Draws one grid cell as its style says: the fill, then the picture centred or the text in the style's
// font and alignment (5 pixels from the side it is aligned to), then the bottom bar and the frame. The string
// grids and the data-set grids draw every cell through here.
void PaintStyledCell(QPainter &painter, const QRect &rect, const QFont &font, const CellStyle &style,
                     const QImage &picture = {});

// The title cell of a grid without a styler of its own: grey, centred.
CellStyle PlainTitleStyle(const QString &text);
