#include "setup/trackdef/TrackDefinitionInstall.h"

#include "feed/TrackDefinitionServices.h"
#include "setup/trackdef/ControlLines.h"

void InstallTrackDefinition()
{
    ProgramTrackDefinitionServices().SetTrackControlLines = &SetTrackControlLines;
}
