/*
 * Makes a stored run the followed one and works out which event, track and track solution belong
 * to it. Rows are read by id from the bridge tables; the ids found go into the shared BridgeState,
 * where each is compared with the active one so that unchanged events and solutions are not looked
 * up again. ChooseRun also fills the live session and the track model, while FindActiveRunTrack
 * updates ids only. Both try several sources for the track, since an event need not name one.
 */
#include "bridge/BridgeRunSelection.h"

#include "bridge/BridgeRunTexts.h"
#include "bridge/BridgeState.h"
#include "common/DateTimeValue.h"
#include "common/TimeText.h"
#include "common/Units.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

#include <cmath>

namespace {

// Keeps "no row" and "null column" apart from a stored 0, so that callers can choose their own
// default or leave a session value untouched.
std::optional<qint64> numberOf(const DbRow &row, QStringView column)
{
    const QVariant value = row.isNull() ? QVariant() : row.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

DbRow rowWithId(DbConnection &display, QStringView table, qint64 id)
{
    // Row ids start above 0, so a table that is not valid and an id that is not found both end as
    // a null row.
    DbTable rows = display.table(table);
    const qint64 idx = rows.isValid() ? rows.locate(u"Id", {id}) : DbTable::NotFound;
    return idx > 0 ? rows.read(idx) : DbRow();
}

// The first row of a table that holds exactly `count` rows at most; a null row otherwise.
DbRow firstRowWhenAtMost(DbConnection &display, QStringView table, qint64 count)
{
    // The count comes first, so that a guess is made only in a small table: with a count of 2,
    // tables of 1 or 2 rows give their first row, and 0 or 3 rows give none.
    DbTable rows = display.table(table);
    const qint64 held = rows.isValid() ? rows.count() : 0;
    if (held < 1 || held > count)
        return {};
    DbCursor first = rows.cursor();
    return first.open() && !first.eof() ? first.row() : DbRow();
}

BridgeTrackValues trackValues(const DbRow &track)
{
    return {numberOf(track, u"Id").value_or(-1), track.value(u"Name").toString(),
            track.value(u"ShortName").toString(), track.value(u"TrackLength").toDouble()};
}

} // namespace

void ResetBurstClocks(BridgeState &state)
{
    // The kinds are named one by one, so a kind added to BridgeBurst is cleared only once it is
    // listed here. ChooseRun does not call this function itself.
    for (BridgeBurst kind : {BridgeBurst::SectionTimes, BridgeBurst::LineCrossings, BridgeBurst::PitStops,
                             BridgeBurst::Laps, BridgeBurst::Weather})
        state.burst(kind).start = 0;
    state.StartGetRefresh = 0;
    state.LastWeatherMessageTime = 0;
}

std::optional<RunChoice> ChooseRun(DbConnection &display, BridgeState &state, qint64 runId, int ticksPerMs)
{
    // The row is read before any state is set, so a run without a row leaves the followed run and
    // the session as they were.
    const DbRow run = rowWithId(display, u"Run", runId);
    if (run.isNull())
        return std::nullopt;
    state.overrideRun = true;
    state.activeRunId = runId;

    TSessionInfo &session = LiveSessionInfo;
    if (const std::optional<qint32> id = SessionRunId(runId))
        session.RunId = *id;
    session.SessionCode = run.value(u"Preamble").toString();
    session.RunName = run.value(u"Name").toString();
    session.RunType = RunTypeLetter(numberOf(run, u"RunType").value_or(-1));
    const double start = BridgeTicksToDateTime(numberOf(run, u"ElapsedStartTime").value_or(0));
    const double ticksPerDay = MsPerDay * ticksPerMs;
    session.StartDateTime = start;
    session.StartDate = qint32(start);
    // Whole ticks are taken modulo one day, which leaves the time of day. With 10 ticks per ms a
    // day has 864,000,000 ticks, and a start of 25569.5 gives 432,000,000. The result fits 32 bits
    // for up to 24 ticks per ms.
    session.StartTime = qint32(std::fmod(std::trunc(start * ticksPerDay), ticksPerDay));
    session.TotalLaps = qint32(numberOf(run, u"FinishAtLap").value_or(0));
    const double timeToGo = double(numberOf(run, u"TimeToGo").value_or(0)) / BridgeTicksPerSecond;
    session.TimeToGoSeconds = timeToGo;
    session.GreenSeconds = run.value(u"GreenTime").toDouble();
    session.YellowSeconds = run.value(u"YellowTime").toDouble();
    session.RedSeconds = run.value(u"RedTime").toDouble();
    session.GreenLaps = run.value(u"GreenLaps").toInt();
    session.YellowLaps = run.value(u"YellowLaps").toInt();
    session.RedLaps = run.value(u"RedLaps").toInt();
    // Must be set before the session length, which adds the time to go to it: 900 + 200 + 100
    // seconds elapsed and 1800 to go make 3000. Without time to go the previous length stays.
    session.ElapsedSeconds = session.GreenSeconds + session.YellowSeconds + session.RedSeconds;
    if (timeToGo > 0)
        session.SessionLengthSeconds = session.ElapsedSeconds + timeToGo;
    session.TimeToGoText = SecondsToTimeText(timeToGo, true, 0);
    // A null state leaves the session's track status as it is, and likewise the session status
    // below.
    if (const std::optional<qint64> track = numberOf(run, u"CurrentTrackState"))
        session.TrackStatus = FlagStateLetter(*track);
    if (const std::optional<qint64> flag = numberOf(run, u"CurrentFlagState"))
        session.SessionStatus = RunSessionStatusText(*flag);

    const qint64 eventId = numberOf(run, u"EventId").value_or(-1);
    qint64 trackId = -1;
    const qint64 solutionId = numberOf(run, u"TrackSolutionId").value_or(-1);
    if (eventId != state.activeEventId.load()) {
        // An event without a row leaves activeEventId alone, so the next choice looks for it
        // again.
        const DbRow event = rowWithId(display, u"Event", eventId);
        if (!event.isNull()) {
            session.EventName = event.value(u"Name").toString();
            if (const std::optional<qint64> eventTrack = numberOf(event, u"TrackId");
                eventTrack && *eventTrack > 0)
                trackId = *eventTrack;
            state.activeEventId = eventId;
        }
    }
    if (trackId != state.activeTrackId.load()) {
        // A single Track row serves whatever id was asked for; with more rows the id must match.
        // If neither gives a row, the session's track stays.
        DbRow track = firstRowWhenAtMost(display, u"Track", 1);
        if (track.isNull())
            track = rowWithId(display, u"Track", trackId);
        if (!track.isNull()) {
            ApplyTrackToSession(trackValues(track));
            if (trackId == 0)
                trackId = numberOf(track, u"Id").value_or(0);
            state.activeTrackId = trackId;
            Track.TrackIndex = qint32(trackId);
        }
    }
    if (solutionId != state.activeTrackSolutionId.load()) {
        state.activeTrackSolutionId = solutionId;
        // The solution's track is asked for only when the event gave none. The active track id
        // moves only if that track has a row, so the id and the session's track change together
        // here.
        if (trackId < 1) {
            const DbRow solution = rowWithId(display, u"TrackSolution", solutionId);
            trackId = numberOf(solution, u"TrackId").value_or(trackId);
            if (trackId >= 0 && trackId != state.activeTrackId.load()) {
                const DbRow track = rowWithId(display, u"Track", trackId);
                if (!track.isNull()) {
                    ApplyTrackToSession(trackValues(track));
                    state.activeTrackId = trackId;
                }
            }
        }
    }

    RunChoice choice;
    // The values follow the member order of RunSessionInfoRow, the track's venue standing as
    // EventShortName. They are read from the session after all the lookups above, so an event or
    // track that was not looked up again contributes its present name.
    choice.row = {session.SessionCode, session.EventName, Track.Venue,      session.RunName,
                  session.RunType,     session.StartDate, session.StartTime};
    choice.trackSolutionId = state.activeTrackSolutionId.load();
    return choice;
}

void FindActiveRunTrack(DbConnection &display, BridgeState &state)
{
    const qint64 runId = state.activeRunId.load();
    if (runId <= 0)
        return;
    const DbRow run = rowWithId(display, u"Run", runId);
    const std::optional<qint64> eventId = numberOf(run, u"EventId");
    // Without a run row or an event id nothing changes, not even the track solution.
    if (!eventId)
        return;
    state.activeEventId = *eventId;
    const std::optional<qint64> eventTrack = numberOf(rowWithId(display, u"Event", *eventId), u"TrackId");
    // The sources are tried from the surest to the weakest: the event's own track, then the only
    // Track row, then the first of at most two track solutions. If none serves, activeTrackId
    // keeps its value.
    if (eventTrack && *eventTrack > 0) {
        state.activeTrackId = *eventTrack;
    } else if (const std::optional<qint64> only = numberOf(firstRowWhenAtMost(display, u"Track", 1), u"Id")) {
        state.activeTrackId = *only;
    } else if (const std::optional<qint64> solutionTrack =
                   numberOf(firstRowWhenAtMost(display, u"TrackSolution", 2), u"TrackId")) {
        state.activeTrackId = *solutionTrack;
    }
    if (const std::optional<qint64> solution = numberOf(run, u"TrackSolutionId"))
        state.activeTrackSolutionId = *solution;
}
