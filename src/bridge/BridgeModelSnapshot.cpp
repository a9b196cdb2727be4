/*
 * Copies the session, track and per-car values out of the live globals into one independent value
 * for other threads to read.
 */
#include "bridge/BridgeModelSnapshot.h"

#include "feed/FlagPeriods.h"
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
    // The last value counts laps since the pit stop: 30 laps with a last pit lap of 12 give 18,
    // and without a pit lap all 30 count. Of two cars with the same number, the later one stays.
    for (const TCompetitorInfo &car : LiveCompetitors)
        snapshot.Cars.insert(car.Number, {car.Laps, car.ElapsedTime, car.FastTime, car.FastLap,
                                          qint32(car.LastPitLap > 0 ? car.Laps - car.LastPitLap : car.Laps)});
    CopySessionTotals(snapshot.FlagTotals);
    return snapshot;
}
