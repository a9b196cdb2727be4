#pragma once

#include <QString>

// The session model's values that the message threads may read. The model changes on the main thread only;
// the main thread publishes a copy after each round of queued steps, and decoders read the copy, never the
// live model. Decoders that need per-car values add them here.
struct BridgeModelSnapshot
{
    QString SessionCode;
    int TicksPerMs = 10;
    double StartDateTime = 0.0;  // session start, days since 1899-12-30
    QString TrackStatus;         // flag letter
    qint64 TrackID = 0;          // the race information system's id of the track the Track records set
    double HeartBeatTime = 0.0;  // date-time of the latest heartbeat
    bool WriteToDatabase = true; // the session is written to the database (telemetry log rows)
    QString EventName;           // the session's event name
    QString Venue;               // the track model's short name

    // The values as the live model holds them now; main thread.
    static BridgeModelSnapshot fromLiveModel();
};
