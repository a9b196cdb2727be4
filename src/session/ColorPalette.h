#pragma once

#include <QtGlobal>

// Fills GraphColors with Count well-separated chart colours: each entry steps round the colour wheel by the
// golden ratio, and every 13 entries the lightness changes so that returning hues still differ.
// Saturation is a fraction 0..1; the main window passes 1.
void BuildColorPalette(qint32 Count, float Saturation = 1.0f);
