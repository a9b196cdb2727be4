/*
 * Fills two slots of the program's track-definition services, so callers of those slots reach the
 * control-line routine and the reindexing of the map points.
 */
#include "setup/trackdef/TrackDefinitionInstall.h"

#include "feed/TrackDefinitionServices.h"
#include "setup/trackdef/ControlLines.h"
#include "setup/trackdef/MapPoints.h"

void InstallTrackDefinition()
{
    ProgramTrackDefinitionServices().SetTrackControlLines = &SetTrackControlLines;
    ProgramTrackDefinitionServices().ReindexTrackMapPoints = [](double distance, bool outline,
                                                                double pitDistance, bool pit) {
        // With no map points held, the call does nothing.
        if (!TrackMapPoints.isEmpty())
            ReindexTrackMapPoints(distance, outline, pitDistance, pit);
    };
}
