#pragma once

#include "session/DynArray.h"

#include <QImage>
#include <cstdint>

// The chart colours side by side: a bar five pixels wide and 150 high for each, outlined in black, to look
// a palette over. A null picture for no colours.
QImage ColorListPicture(const DynArray<int32_t> &colors);

// Saves the picture of the chart colours as "ColorList.bmp" in the current folder; an announcement says so
// when it could not be written.
void RenderColorList();
