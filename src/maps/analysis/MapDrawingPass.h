#pragma once

#include "maps/analysis/MapDrawContext.h"
#include "maps/analysis/MapScene.h"

#include <QImage>
#include <QSize>
#include <optional>

class QPainter;

// A map window's two layers: the background the pass draws on request, and the buffer every refresh copies
// from it and draws the cars on.
struct MapBackground
{
    QImage bmpBackground;
    QImage bmpBuffer;
    // Set by whatever changes what the background shows; the next pass draws it anew.
    bool RebuildBackground = false;
    // Set while a pass of the window runs: a nested pass returns at once.
    bool Drawing = false;
};

struct MapPassOutcome
{
    enum class Result { NoOutline, NoImage, Busy, Copied, Rebuilt };
    Result result = Result::NoOutline;
    bool drawn = false; // the display routine finished
    MapScene scene;     // what a rebuild drew
};

// The screen pass. `imageSize` is the size of the window's picture, none while it has none. Without a
// target a rebuild renews the window's own background; with one it draws into that image (a width or
// height of 0: the image's). Without a rebuild request, once a background exists, the call only copies it
// into the buffer.
MapPassOutcome DrawMap(MapBackground &background, MapDrawOwner &owner, std::optional<QSize> imageSize,
                       QImage *target = nullptr, int offsetX = 0, int offsetY = 0, int width = 0,
                       int height = 0);

// The paper pass: always draws, onto `painter` in the area given. `canvasTextHeight` and `screenTextHeight`
// are the heights of "X" in the map font on the page and on the screen, which scale the outline's width.
MapPassOutcome DrawMapOnCanvas(MapBackground &background, MapDrawOwner &owner, QPainter &painter, int offsetX,
                               int offsetY, int width, int height, int canvasTextHeight,
                               int screenTextHeight);

// The scene of one rebuild: background, pit lane, display, overlay. Screen or paper as the context says.
MapScene BuildMapScene(MapDrawOwner &owner, TMapDrawContext &context, bool clearBackground);
