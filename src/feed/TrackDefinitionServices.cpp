/*
 * Holds the program's one set of track services, created on first use.
 */
#include "feed/TrackDefinitionServices.h"

TrackDefinitionServices &ProgramTrackDefinitionServices()
{
    static TrackDefinitionServices services;
    return services;
}
