/*
 * Takes a Run record from JSON to the Run table and, when it is the followed run, on to the live
 * session. ProcessRUN works on the message thread: it writes the row, reads it back, decides from
 * the active ids in BridgeState whether the run is followed, and gathers what the session needs
 * into a ProcessRUNValues. A copy of that goes to ProcessRUNMainThread, which alone touches
 * LiveSessionInfo and calls the hooks. The session info row is then written from the same values
 * on the message thread. install() must come first, since it sets the state and hooks these steps
 * use.
 */
#include "bridge/BridgeRunRecords.h"

#include "bridge/BridgeDayLog.h"
#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeRunTexts.h"
#include "bridge/BridgeState.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/RecordContext.h"
#include "bridge/json/JsonGetters.h"
#include "bridge/json/TJsonObject.h"
#include "common/NumberText.h"
#include "session/ModelGlobals.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

#include <limits>

namespace {

// Whole numbers are stored only below their bound; 64-bit members are bounded by 2^64, which every
// truncated value is below.
constexpr qint64 Bound32 = 4294967295LL;

// The kind decides both which JSON type a member must have and whether Bound32 applies to it.
enum class Kind { Number32, Number64, String, Boolean };

struct RunMember
{
    const char *name;
    Kind kind;
};

// The members of a Run record stored into the column of the same name, in the order they are read.
constexpr RunMember RunMembers[] = {
    {"Id", Kind::Number32},
    {"Name", Kind::String},
    {"Preamble", Kind::String},
    {"RunType", Kind::Number32},
    {"StartTime", Kind::Number64},
    {"ElapsedStartTime", Kind::Number64},
    {"FinishAtLap", Kind::Number32},
    {"TimeToGo", Kind::Number64},
    {"MinLapTime", Kind::Number32},
    {"Active", Kind::Boolean},
    {"EventId", Kind::Number32},
    {"TrackSolutionId", Kind::Number32},
    {"CurrentFlagState", Kind::Number32},
    {"CurrentTrackState", Kind::Number32},
};

// One flag colour's names and targets. The pointers to members let a single loop fill the right
// field of a ProcessRUNValues, as in `values.*colour.time`, instead of repeating the code for each
// colour.
struct FlagColour
{
    const char *member;
    const char *timeColumn;
    const char *lapsColumn;
    qint64 ownTrackState; // the track state while this colour's period runs
    std::optional<double> ProcessRUNValues::*time;
    std::optional<qint32> ProcessRUNValues::*laps;
};

constexpr FlagColour FlagColours[] = {
    {"Green", "GreenTime", "GreenLaps", 0, &ProcessRUNValues::GreenTimeValue,
     &ProcessRUNValues::GreenLapsValue},
    {"Yellow", "YellowTime", "YellowLaps", 1, &ProcessRUNValues::YellowTimeValue,
     &ProcessRUNValues::YellowLapsValue},
    {"Red", "RedTime", "RedLaps", 2, &ProcessRUNValues::RedTimeValue, &ProcessRUNValues::RedLapsValue},
};

// Sets the member's column; false when the member has another JSON kind (the row fails).
bool setMember(DbRow &row, const TJsonObject &object, const RunMember &member)
{
    // An absent member is no failure: its column stays unset in the record, and current() can then
    // fall back on the stored row.
    const TJson *value = object.GetMember(member.name);
    if (!value)
        return true;
    const QLatin1StringView column(member.name);
    switch (member.kind) {
    case Kind::Number32:
    case Kind::Number64: {
        if (!value->IsNumber())
            return false;
        const qint64 number = TruncOrMinusOne(value->AsNumber());
        // A 32-bit member of 4294967294 is stored, while 4294967295 or more leaves the column
        // unset without failing the row. Negative numbers pass, as there is no lower bound here.
        if (member.kind == Kind::Number64 || number < Bound32)
            row.set(column, number);
        return true;
    }
    case Kind::String:
        if (!value->IsString())
            return false;
        row.set(column, value->AsString());
        return true;
    case Kind::Boolean:
        if (!value->IsBoolean())
            return false;
        row.set(column, QVariant(value->AsBoolean()));
        return true;
    }
    return false;
}

// A column as the row holds it after this record: the record's value, else the stored one.
QVariant current(const DbRow &record, const DbRow &stored, const char *column)
{
    const QVariant value = record.value(QLatin1StringView(column));
    return value.isNull() && !stored.isNull() ? stored.value(QLatin1StringView(column)) : value;
}

// Reads any whole-number column, not just ids. A null row and a NULL column both give nullopt, so
// callers can tell a missing value from a real 0.
std::optional<qint64> idOf(const DbRow &row, const char *column)
{
    const QVariant value = row.isNull() ? QVariant() : row.value(QLatin1StringView(column));
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

} // namespace

// The registered lambdas hold `this`, and m_state points at the caller's object, so both must
// outlive the dispatcher's use of them. Series arrives by two routes, as a record and as a status
// key, and both end in ProcessSeries.
void BridgeRunRecords::install(BridgeDispatcher &dispatcher, BridgeState &state, BridgeRunHooks hooks)
{
    m_state = &state;
    m_hooks = std::move(hooks);
    dispatcher.registerDecoder(u"Run", [this](RecordContext &c, QStringView json) { ProcessRUN(c, json); });
    dispatcher.registerDecoder(u"Event",
                               [this](RecordContext &c, QStringView json) { ProcessEVENT(c, json); });
    dispatcher.registerDecoder(u"Series",
                               [this](RecordContext &c, QStringView json) { ProcessSeries(c, json); });
    dispatcher.registerStatusHandler(BridgeStatusKey::Series,
                                     [this](RecordContext &c, QStringView json) { ProcessSeries(c, json); });
    dispatcher.registerStatusHandler(
        BridgeStatusKey::DataSets, [this](RecordContext &c, QStringView json) { ProcessDataSets(c, json); });
    dispatcher.registerStatusHandler(
        BridgeStatusKey::ObjectTypes, [this](RecordContext &c, QStringView name) {
            // Comparing the size before and after shows whether the name was added, so a repeated
            // name posts nothing. The posted lambda takes its own copy of the list because this
            // thread may go on changing m_objectTypes before the main thread runs it.
            const qsizetype known = m_objectTypes.size();
            AddObjectType(name.toString());
            if (m_objectTypes.size() != known)
                c.post([this, names = m_objectTypes] { m_state->ObjectTypeList.assign(names); });
        });
}

// Runs on the message thread. JSON that is not an object is ignored. Without a bridge database or
// a numeric Id, no row is written and runId stays -1, so the run cannot be followed, but the empty
// values are still posted.
void BridgeRunRecords::ProcessRUN(RecordContext &context, QStringView json)
{
    ProcessRUNValues values;
    bool active = false;
    qint64 runId = -1;
    const JsonPtr root = context.parse(json);
    if (!root->IsObject())
        return;
    const auto &object = static_cast<const TJsonObject &>(*root);
    BridgeThreadDatabases *databases = context.databases();
    DbConnection *bridge = databases ? databases->odranDB() : nullptr;
    DbRow run;

    double idNumber = 0;
    if (bridge && TryGetNumber(object, "Id", idNumber)) {
        DbTable runs = bridge->table(u"Run");
        const qint64 id = TruncOrMinusOne(idNumber);
        const qint64 found = runs.locate(u"Id", {id});
        const DbRow stored = found > 0 ? runs.read(found) : DbRow();
        // NotFound and Failed are kept apart: a failed lookup must neither count as a new run nor
        // lead to an insert, so it makes the record invalid instead.
        values.newrun = found == DbTable::NotFound;
        DbRow record = runs.row();
        bool valid = found != DbTable::Failed;
        for (const RunMember &member : RunMembers)
            valid = valid && setMember(record, object, member);

        const qint64 trackState = current(record, stored, "CurrentTrackState").toLongLong();
        // A null state converts to 0, which is also green's own state. Without this flag, an
        // unknown track state would hold back the green total as if green were running.
        const bool trackStateKnown = !current(record, stored, "CurrentTrackState").isNull();
        const TJsonObject *totals = nullptr;
        if (valid && TryGetObject(object, "FlagTotalTime", totals)) {
            // A bad total leaves what was set before it; the total of the period still running stays out
            // of the session.
            for (const FlagColour &colour : FlagColours) {
                const TJson *value = totals->GetMember(colour.member);
                if (!value)
                    continue;
                if (!value->IsNumber())
                    break;
                const double seconds = double(TruncOrMinusOne(value->AsNumber())) / BridgeTicksPerSecond;
                record.set(QLatin1StringView(colour.timeColumn), seconds);
                // With track state 1, the yellow total goes into the row but not into the session
                // values, while green and red go into both.
                if (!trackStateKnown || trackState != colour.ownTrackState)
                    values.*colour.time = seconds;
            }
        }
        if (valid && TryGetObject(object, "FlagTotalLaps", totals)) {
            for (const FlagColour &colour : FlagColours) {
                const TJson *value = totals->GetMember(colour.member);
                if (!value)
                    continue;
                if (!value->IsNumber()) {
                    valid = false;
                    break;
                }
                const qint64 laps = TruncOrMinusOne(value->AsNumber());
                // This test comes before the range check, so a count of 5000000000 is skipped and
                // the row survives, whereas 3000000000 fails the row. What passes both fits the
                // qint32 cast below.
                if (laps >= Bound32)
                    continue;
                if (laps < std::numeric_limits<qint32>::min() || laps > std::numeric_limits<qint32>::max()) {
                    valid = false;
                    break;
                }
                record.set(QLatin1StringView(colour.lapsColumn), laps);
                values.*colour.laps = qint32(laps);
            }
        }
        QString why = valid ? record.error() : QStringLiteral("a member of another kind");
        qint64 written = DbTable::Failed;
        if (valid && record.isValid()) {
            why = QStringLiteral("the row was not written");
            context.timedWrite([&] {
                written =
                    found > 0 ? (runs.update(found, record) ? found : DbTable::Failed) : runs.insert(record);
            });
        }
        if (written == DbTable::Failed) {
            // The record's row is dropped; the stored one (if any) is read as it was.
            context.log().writeEvent(QStringLiteral("*** ERROR Posting Run Id=%1: %2").arg(id).arg(why));
            // Clearing the values also resets newrun and the flag totals, so a failed write
            // neither announces a run nor changes the session's totals. If nothing was stored
            // either, `run` is null and the record ends as not active.
            values = {};
            run = stored;
        } else {
            // The row is read back because a record may carry only some members, while
            // followedRunValues needs the whole run.
            run = runs.read(written);
        }
        if (!run.isNull()) {
            active = run.value(u"Active").toBool();
            runId = idOf(run, "Id").value_or(-1);
        }
    }

    BridgeState &state = context.state();
    // The comparison must come before activeRunId is set below, otherwise a change of run would
    // never be seen. While overrideRun is set, an active run neither replaces the followed one nor
    // triggers a refresh.
    if (active && !state.overrideRun.load() && state.activeRunId.load() != runId) {
        values.doNewSessionRefresh = true;
        // The burst starts and the weather time are put back to 0 only while StartGetRefresh is 0;
        // otherwise they keep their values.
        if (state.StartGetRefresh.load() == 0)
            for (BridgeBurst kind : {BridgeBurst::SectionTimes, BridgeBurst::LineCrossings,
                                     BridgeBurst::PitStops, BridgeBurst::Laps, BridgeBurst::Weather})
                state.burst(kind).start = 0;
        if (state.StartGetRefresh.load() == 0)
            state.LastWeatherMessageTime = 0;
    }
    if (active && !state.overrideRun.load())
        state.activeRunId = runId;
    // The run need not be active to be followed: matching activeRunId is enough, for example under
    // overrideRun. The test for runId >= 0 keeps a missing run (-1) from matching an unset
    // activeRunId of -1.
    values.populateSession = runId >= 0 && state.activeRunId.load() == runId;
    if (values.populateSession)
        followedRunValues(context, run, values);

    // The values are captured by copy, since the main thread may use them after this method has
    // returned. Runs that are not followed are posted too, because a new one still refreshes the
    // data set list.
    context.post([this, values] { ProcessRUNMainThread(values); });
    if (values.populateSession)
        writeSessionInfo(context, values);
}

// Fills values.run from the whole stored row, then looks up the event and track. Lookups that find
// nothing leave their optional unset, which later steps take as no change or replace with a
// fallback.
void BridgeRunRecords::followedRunValues(RecordContext &context, const DbRow &row, ProcessRUNValues &values)
{
    BridgeRunSession &run = values.run;
    run.RunId = SessionRunId(idOf(row, "Id").value_or(-1));
    run.RunDescription = row.value(u"Name").toString();
    run.RunSessionCode = row.value(u"Preamble").toString();
    run.RunSessionType = RunTypeLetter(idOf(row, "RunType").value_or(-1));
    if (const std::optional<qint64> start = idOf(row, "ElapsedStartTime")) {
        run.RunStartDateTime = BridgeTicksToDateTime(*start);
        // The date is the whole part of the date-time: 45000.75 gives 45000. The time of day is
        // worked out separately, in model ticks.
        run.RunStartDate = qint32(*run.RunStartDateTime);
        run.RunStartTime = StartTimeOfDayTicks(*run.RunStartDateTime, context.model().TicksPerMs);
    }
    const std::optional<qint64> finishAtLap = idOf(row, "FinishAtLap");
    // The exception leaves ProcessRUN before its post, so neither the session nor the session info
    // row takes values from a run without a lap count. The Run row already written stays.
    if (!finishAtLap)
        throw std::runtime_error("the followed run has no FinishAtLap");
    run.RunTotalLaps = qint32(*finishAtLap);
    run.RunRemainTime = double(idOf(row, "TimeToGo").value_or(0)) / BridgeTicksPerSecond;
    if (const std::optional<qint64> flag = idOf(row, "CurrentFlagState"))
        run.RunSessionStatus = RunSessionStatusText(*flag);
    if (const std::optional<qint64> track = idOf(row, "CurrentTrackState"))
        run.RunTrackStatus = RunTrackStatusLetter(*track);

    DbConnection *bridge = context.databases() ? context.databases()->odranDB() : nullptr;
    if (!bridge)
        return;
    BridgeState &state = context.state();
    const qint64 eventId = idOf(row, "EventId").value_or(-1);
    qint64 trackId = -1;
    // The event is read just when it differs from the active one. The active id is changed only
    // once the row is found, so an event that arrives after its run is looked up again by the next
    // record of that run.
    if (state.activeEventId.load() != eventId) {
        DbTable events = bridge->table(u"Event");
        const qint64 found = events.locate(u"Id", {eventId});
        if (found > 0) {
            const DbRow event = events.read(found);
            run.RunEventName = event.value(u"Name").toString();
            state.activeEventId = eventId;
            const std::optional<qint64> eventTrack = idOf(event, "TrackId");
            trackId = eventTrack && *eventTrack > 0 ? *eventTrack : -1;
        }
    }
    DbTable tracks = bridge->table(u"Track");
    // When the wanted track is not the active one, a Track table with a single row supplies that
    // row whatever its id. With trackId -1 and one track of id 9, the result is track 9, and 9
    // becomes the active id.
    if (std::optional<BridgeTrackValues> track =
            trackRow(tracks, trackId, state.activeTrackId.load() != trackId)) {
        state.activeTrackId = track->id;
        trackId = track->id;
        run.RunTrack = std::move(track);
    }
    const qint64 solutionId = idOf(row, "TrackSolutionId").value_or(-1);
    // The track solution is the last resort, tried when neither the event nor a lone track row
    // gave an id. A track that is already active is not read again, which leaves RunTrack unset.
    if (state.activeTrackSolutionId.load() != solutionId && trackId < 0) {
        DbTable solutions = bridge->table(u"TrackSolution");
        const qint64 found = solutions.locate(u"Id", {solutionId});
        if (found > 0)
            trackId = idOf(solutions.read(found), "TrackId").value_or(trackId);
        if (trackId >= 0 && trackId != state.activeTrackId.load())
            if (std::optional<BridgeTrackValues> track = trackRow(tracks, trackId, false)) {
                state.activeTrackId = track->id;
                run.RunTrack = std::move(track);
            }
    }
}

std::optional<BridgeTrackValues> BridgeRunRecords::trackRow(DbTable &tracks, qint64 trackId,
                                                            bool onlyRowServes)
{
    DbRow row;
    if (onlyRowServes && tracks.count() == 1) {
        DbCursor only = tracks.cursor();
        if (only.open() && !only.eof())
            row = only.row();
    } else {
        const qint64 found = tracks.locate(u"Id", {trackId});
        if (found > 0)
            row = tracks.read(found);
    }
    if (row.isNull())
        return std::nullopt;
    // The id comes from the row itself, as the lone row may not have the id that was asked for.
    return BridgeTrackValues{idOf(row, "Id").value_or(trackId), row.value(u"Name").toString(),
                             row.value(u"ShortName").toString(), row.value(u"TrackLength").toDouble()};
}

void BridgeRunRecords::writeSessionInfo(RecordContext &context, const ProcessRUNValues &values)
{
    BridgeThreadDatabases *databases = context.databases();
    if (!context.model().WriteToDatabase || !databases)
        return;
    DbTable table = databases->clientTable(OdranClientTable::SessionInfo);
    if (!table.isValid())
        return;
    const BridgeRunSession &run = values.run;
    RunSessionInfoRow row;
    row.SessionCode = run.RunSessionCode;
    // RunEventName and RunTrack are set only when this record looked them up, so the model's event
    // name and venue stand in when they are unset.
    row.EventName = run.RunEventName.value_or(context.model().EventName);
    row.EventShortName = run.RunTrack ? run.RunTrack->shortName : context.model().Venue;
    row.RunName = run.RunDescription;
    row.RunType = run.RunSessionType;
    row.StartDate = run.RunStartDate;
    row.StartTime = run.RunStartDateTime ? run.RunStartTime : 0;
    QString error;
    bool written = false;
    context.timedWrite([&] { written = WriteRunSessionInfo(table, row, &error); });
    // A failed write is logged rather than thrown, as the run has already been posted to the main
    // thread.
    if (!written)
        context.log().writeEvent(
            QStringLiteral("*** ERROR Posting SessionInfo %1: %2").arg(row.SessionCode, error));
}

void BridgeRunRecords::ProcessRUNMainThread(const ProcessRUNValues &values)
{
    // Only the followed run's totals reach the session: a refresh sending every run would otherwise leave
    // the last run's totals there.
    if (values.populateSession) {
        TSessionInfo &session = LiveSessionInfo;
        // Each pair joins an optional value to its session field. An empty optional leaves the
        // live total alone, which is how the total of the running period keeps its own count.
        for (auto [value, into] : {std::pair{&values.GreenTimeValue, &session.GreenSeconds},
                                   {&values.YellowTimeValue, &session.YellowSeconds},
                                   {&values.RedTimeValue, &session.RedSeconds}})
            if (*value)
                *into = **value;
        for (auto [value, into] : {std::pair{&values.GreenLapsValue, &session.GreenLaps},
                                   {&values.YellowLapsValue, &session.YellowLaps},
                                   {&values.RedLapsValue, &session.RedLaps}})
            if (*value)
                *into = **value;
    }
    if (values.doNewSessionRefresh) {
        // The hooks run in this order and before ApplyRunToSession, so the new run's values are
        // applied after the data is cleared. A hook that was not given is skipped, since calling
        // an empty std::function throws.
        for (const std::function<void()> *hook :
             {&m_hooks.ClearData, &m_hooks.DefineTrack, &m_hooks.RefreshDataSetList, &m_hooks.fitRunsColumns,
              &m_hooks.PromptLoadAllData})
            if (*hook)
                (*hook)();
    }
    if (values.populateSession) {
        ApplyRunToSession(values.run);
        if (m_hooks.runApplied)
            m_hooks.runApplied();
    }
    // This stands outside the populateSession block so that a new run shows up in the list even
    // when another run is followed.
    if (values.newrun && m_hooks.RefreshDataSetList)
        m_hooks.RefreshDataSetList();
}
