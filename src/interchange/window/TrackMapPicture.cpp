#include "TrackMapPicture.h"

#include "maps/window/MapCanvas.h"
#include "maps/window/MapWindows.h"
#include "maps/window/TfrmCarTracker.h"

QImage PrimaryMapPicture(TfrmMain &main)
{
    TfrmCarTracker *map = MapWindowsOf(main).primary;
    if (!map || !map->imgTrack())
        return {};
    QImage picture(map->imgTrack()->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    // The whole map, not the cached background the window reuses between its refreshes.
    map->RebuildBackground = true;
    map->DrawMap(&picture);
    return picture;
}
