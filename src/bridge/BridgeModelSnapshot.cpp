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
    snapshot.Cars.reserve(LiveCompetitors.size());
    for (const TCompetitorInfo &car : LiveCompetitors)
        snapshot.Cars.insert(car.Number, {car.Laps, car.ElapsedTime, car.FastTime, car.FastLap,
                                          qint32(car.LastPitLap > 0 ? car.Laps - car.LastPitLap : car.Laps)});
    const TSessionInfo &session = LiveSessionInfo;
    snapshot.RunType = session.RunType;
    snapshot.GreenSeconds = session.GreenSeconds;
    snapshot.YellowSeconds = session.YellowSeconds;
    snapshot.RedSeconds = session.RedSeconds;
    snapshot.GreenLaps = session.GreenLaps;
    snapshot.YellowLaps = session.YellowLaps;
    snapshot.NumYellows = session.NumYellows;
    snapshot.LeadChanges = session.LeadChanges;
    snapshot.AverageSpeed = session.AverageSpeed;
    if (ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
        snapshot.LeaderCurrentLap = LiveCompetitors[ResultsOrder[1].Index].CrossingLap;
    return snapshot;
}
