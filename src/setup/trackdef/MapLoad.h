#pragma once

#include "setup/trackdef/TrackDefinitionFile.h"

#include <QString>

// Loading a map file into the primary map window: the outline and pit lane into the shared point lists,
// the track definition into the track model and the window, then the track is emptied so that the feed's
// next track and timeline messages rebuild its sections and timelines. A track without a length takes the
// outline's. The window re-lays itself out after a load.
enum class MapLoadResult {
    Loaded,
    Missing, // no such file: the window lets the user pick one
    Failed,  // the files could not be used; the message was shown and the map held before stays
};
MapLoadResult LoadMapFile(const QString &fileName, MapWindowDefinition &window);
