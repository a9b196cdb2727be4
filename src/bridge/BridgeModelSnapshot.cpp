#include "bridge/BridgeModelSnapshot.h"

#include "session/ModelGlobals.h"

BridgeModelSnapshot BridgeModelSnapshot::fromLiveModel()
{
    BridgeModelSnapshot snapshot;
    snapshot.SessionCode = LiveSessionInfo.SessionCode;
    snapshot.TicksPerMs = LiveSessionInfo.TicksPerMs;
    snapshot.StartDateTime = LiveSessionInfo.StartDateTime;
    snapshot.TrackStatus = LiveSessionInfo.TrackStatus;
    snapshot.HeartBeatTime = LiveSessionInfo.TimeOfDay;
    return snapshot;
}
