/*
 * Carries the followed run's values into the live session and the track model, and writes the
 * run's SessionInfo row. Run values and track values are applied separately, so a run choice can
 * set a track on its own; ApplyRunToSession hands over its track last, if it has one. The globals
 * are changed without a lock, which is why this belongs on the main thread.
 */
#include "bridge/BridgeRunSession.h"

#include "common/TimeText.h"
#include "common/Units.h"
#include "session/ModelGlobals.h"
#include "storage/DbTable.h"

#include <limits>

std::optional<qint32> SessionRunId(qint64 runId)
{
    // Both ends of the range are accepted: 0 and 2147483647 pass, -1 and 2147483648 give none, so
    // an id is never cut to a wrong one.
    if (runId < 0 || runId > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(runId);
}

void ApplyTrackToSession(const BridgeTrackValues &track)
{
    LiveSessionInfo.TrackName = track.name;
    // The track's short name is the session's venue, as a session's SessionInfo row gives it back.
    LiveSessionInfo.Venue = track.shortName;
    // The length is kept in miles in both globals and must be set together with the metres: 2.5
    // miles give 4023.36 metres.
    LiveSessionInfo.TrackLength = track.lengthMiles;
    Track.TrackName = track.name;
    Track.Venue = track.shortName;
    Track.TrackLength = track.lengthMiles;
    Track.TrackLengthMetres = track.lengthMiles * MetresPerMile;
}

void ApplyRunToSession(const BridgeRunSession &run)
{
    TSessionInfo &session = LiveSessionInfo;
    // Optional values that are not set leave the session as it is; the plain ones overwrite it,
    // even with an empty text or 0.
    if (run.RunId)
        session.RunId = *run.RunId;
    session.RunName = run.RunDescription;
    session.SessionCode = run.RunSessionCode;
    session.RunType = run.RunSessionType;
    if (run.RunStartDateTime) {
        session.StartDateTime = *run.RunStartDateTime;
        session.StartDate = run.RunStartDate;
        if (*run.RunStartDateTime > 0)
            session.StartTime = run.RunStartTime;
    }
    session.TotalLaps = run.RunTotalLaps;
    session.TimeToGoSeconds = run.RunRemainTime;
    // Relies on ElapsedSeconds being current before the call, as this function does not set it:
    // 1200 elapsed and 1800 remaining give 3000.
    if (run.RunRemainTime > 0)
        session.SessionLengthSeconds = session.ElapsedSeconds + run.RunRemainTime;
    session.TimeToGoText = SecondsToTimeText(run.RunRemainTime, true, 0);
    if (run.RunSessionStatus)
        session.SessionStatus = *run.RunSessionStatus;
    if (run.RunTrackStatus)
        session.TrackStatus = *run.RunTrackStatus;
    if (run.RunEventName)
        session.EventName = *run.RunEventName;
    if (run.RunTrack)
        ApplyTrackToSession(*run.RunTrack);
}

bool WriteRunSessionInfo(DbTable &table, const RunSessionInfoRow &values, QString *error)
{
    DbRow row = table.row();
    row.set("SessionCode", values.SessionCode)
        .set("EventName", values.EventName)
        .set("EventShortName", values.EventShortName)
        .set("RunName", values.RunName)
        .set("RunType", values.RunType)
        .set("StartDateTime", values.StartDate);
    if (values.StartTime > 0)
        row.set("StartTime", values.StartTime);
    // An invalid row is refused before the table is touched.
    if (!row.isValid()) {
        if (error)
            *error = row.error();
        return false;
    }
    if (table.write(u"SessionCode", {values.SessionCode}, row) == DbTable::Failed) {
        if (error)
            *error = QStringLiteral("SessionInfo row not written");
        return false;
    }
    return true;
}
