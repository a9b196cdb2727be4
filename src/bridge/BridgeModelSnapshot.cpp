#include "bridge/BridgeModelSnapshot.h"

#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

BridgeModelSnapshot BridgeModelSnapshot::fromLiveModel()
{
    BridgeModelSnapshot snapshot;
    snapshot.SessionCode = LiveSessionInfo.SessionCode;
    snapshot.TicksPerMs = LiveSessionInfo.TicksPerMs;
    snapshot.StartDateTime = LiveSessionInfo.StartDateTime;
    snapshot.TrackStatus = LiveSessionInfo.TrackStatus;
    snapshot.HeartBeatTime = LiveSessionInfo.TimeOfDay;
    snapshot.WriteToDatabase = ::WriteToDatabase;
    snapshot.EventName = LiveSessionInfo.EventName;
    snapshot.Venue = Track.Venue;
    snapshot.TrackID = Track.TrackIndex;
    return snapshot;
}
