#pragma once

#include "windows/strategy/DrawList.h"

class QFont;
class QImage;

// Draws the commands onto the image in their order, texts in that font.
void PaintDrawList(QImage &image, const DrawList &commands, const QFont &font);
