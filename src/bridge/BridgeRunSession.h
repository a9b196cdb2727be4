#pragma once

#include <QString>
#include <optional>

class DbTable;

// A bridge Track row as the session and the track model take it over.
struct BridgeTrackValues
{
    qint64 id = -1;
    QString name;
    QString shortName;
    double lengthMiles = 0.0;
};

// The followed run's values that reach the live session. Flags of the record say which values it carried.
struct BridgeRunSession
{
    std::optional<qint32> RunId; // the run's id, when it fits the session's 32 bits
    QString RunDescription;
    QString RunSessionCode;
    QString RunSessionType;
    std::optional<double> RunStartDateTime;
    qint32 RunStartDate = 0;
    qint32 RunStartTime = 0; // ticks since midnight; 0 when the start is not above 0
    qint32 RunTotalLaps = 0;
    double RunRemainTime = 0.0;
    std::optional<QString> RunSessionStatus;
    std::optional<QString> RunTrackStatus;
    std::optional<QString> RunEventName;
    std::optional<BridgeTrackValues> RunTrack;
};

// A bridge run id as the session keeps it: none when it does not fit in 32 bits.
std::optional<qint32> SessionRunId(qint64 runId);

// Main thread: the run's values into LiveSessionInfo, and a looked-up track's name, short name and length
// into the session and the track model (the rest of the track model stays).
void ApplyRunToSession(const BridgeRunSession &run);
// Main thread: a bridge Track row's name, short name (the session's venue) and length into the session and
// the track model.
void ApplyTrackToSession(const BridgeTrackValues &track);

// The run's row of the session table SessionInfo, found by its session code or appended. False, with the
// reason, when it could not be written (nothing of it is kept then).
struct RunSessionInfoRow
{
    QString SessionCode;
    QString EventName;
    QString EventShortName;
    QString RunName;
    QString RunType;
    qint32 StartDate = 0;
    qint32 StartTime = 0; // written only when above 0
};
bool WriteRunSessionInfo(DbTable &table, const RunSessionInfoRow &row, QString *error = nullptr);
