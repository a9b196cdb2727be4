#pragma once

#include "maps/analysis/MapScene.h"

class QPainter;

// Draws a map scene with QPainter: onto the window's background image (anti-aliased) or onto a printer or
// PDF page.
class MapScenePainter
{
public:
    static void paint(const MapScene &scene, QPainter &painter);
    // The Qt colour of a colour value, system colours resolved.
    static QColor color(TColor color, int alpha = 255);
};
