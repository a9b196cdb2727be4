/*
 * Derives the team car's index and record copy from the FollowedCars text; both stay as they are
 * until the next call.
 */
#include "session/TeamCar.h"

#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

void ApplyFollowedCars(bool keepMissingTeamCar)
{
    if (FollowedCars.isEmpty()) {
        TeamCarIndex = -1;
        TeamCar.Number.clear();
        return;
    }
    // For "12, 7" only "12" is looked up; trimming lets " 12 , 7" give the same number.
    TeamCarIndex = FindCompetitor(FollowedCars.section(u',', 0, 0).trimmed());
    if (LiveCompetitors.isValidIndex(TeamCarIndex))
        TeamCar = LiveCompetitors[TeamCarIndex];
    else if (!keepMissingTeamCar)
        TeamCar.Number.clear();
}
