#pragma once

#include "session/FlagRecords.h"

#include <QHash>
#include <QString>

// A car's values that the Results rows take when a record leaves them out.
struct BridgeCarValues
{
    qint32 Laps = 0;
    qint64 ElapsedTime = 0; // total time, ticks
    qint64 FastTime = 0;
    qint32 FastLap = 0;
    qint32 LapsSincePit = 0;
};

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
    QHash<QString, BridgeCarValues> Cars; // by car number
    // What a new flag period starts from: the session's flag totals (ticks) and the leader's current lap.
    TFlagInfo FlagTotals;

    // The values as the live model holds them now; main thread.
    static BridgeModelSnapshot fromLiveModel();
};
