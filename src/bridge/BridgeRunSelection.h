#pragma once

#include "bridge/BridgeRunSession.h"

class BridgeState;
class DbConnection;

// The user's choice of the run to follow, and the active run's event, track and track solution that the
// refreshes work out. Both read the bridge tables through the display connection on the main thread, every
// id a bound value.

// What a run choice leaves for its SessionInfo row and announcement.
struct RunChoice
{
    RunSessionInfoRow row;
    qint64 trackSolutionId = -1;
};

// The start of every burst and refresh cleared: a new run is followed.
void ResetBurstClocks(BridgeState &state);

// Makes run `runId` of the bridge Run table the followed run: the user's choice holds from now on, and the
// run's values, its event and its track go into the live session and the track model. None when the run
// has no row.
std::optional<RunChoice> ChooseRun(DbConnection &display, BridgeState &state, qint64 runId, int ticksPerMs);

// The active run's event, its track and its track solution as far as the bridge tables tell; ids that
// cannot be found keep their values.
void FindActiveRunTrack(DbConnection &display, BridgeState &state);
