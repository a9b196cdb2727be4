/*
 * Decodes flag, heartbeat and message records and hands their effects to the main thread. A flag
 * is merged into its bridge row first; when it belongs to the active run, its period is written to
 * FlagTimes and the outcome is collected in a FlagStep. The decoders read the session from the
 * context's snapshot, while LiveSessionInfo and FlagPeriods are changed in posted work. Heartbeats
 * and messages write no table: they are checked, then posted.
 */
#include "bridge/BridgeFlagRecords.h"

#include "bridge/BridgeDayLog.h"
#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeModelSnapshot.h"
#include "bridge/BridgeRowAccess.h"
#include "bridge/BridgeState.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/RecordContext.h"
#include "bridge/RecordValues.h"
#include "bridge/json/JsonGetters.h"
#include "bridge/json/TJsonObject.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr double SecondsPerDay = 86400.0;
constexpr double MsPerDay = 86400000.0;
// Date-time of 1970-01-01.
constexpr double UnixEpochDays = 25569.0;

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// What a flag of the followed run hands the main thread.
struct FlagStep
{
    // Set for a flag without an end whose track state matches the session's; independent of
    // whether the FlagTimes write succeeds.
    bool haveFlagStartTime = false;
    double FlagStartTimeValue = 0.0; // days after the session start
    // Set after a successful insert, so a period reaches the session's list together with the IDX
    // of its row.
    bool haveNewFlagEntry = false;
    // Complete for a new period; for an ended one only TrackStatus, TOD and Duration are filled.
    TFlagInfo FlagInfo;
    // A period already held has ended: FlagInfo's TrackStatus and TOD say which, its Duration how long.
    bool haveEnd = false;
};

// A period's start as its time of day in ticks, as the period keeps it.
qint64 timeOfDayTicks(double start, int ticksPerMs)
{
    // Subtracting the floor drops the date and leaves the fraction of the day: a start of 45000.25
    // at 10 ticks per millisecond gives 0.25 * 86,400,000 * 10 = 216,000,000 ticks.
    return qint64(std::trunc((start - std::floor(start)) * MsPerDay * ticksPerMs));
}

// The flag's FlagTimes row: one per start time; a new one also makes the session's new flag period.
void writeFlagTimes(DbTable &table, const BridgeModelSnapshot &session, double start, double end,
                    int flagState, FlagStep &step)
{
    DbRow row = table.row();
    const QString status = FlagStateText(flagState);
    // Date-times count days, so the difference is scaled to seconds: 45000.5 to 45000.501 is about
    // 86.4 s. A period without an end keeps 0.
    const double duration = end > 0 ? (end - start) * SecondsPerDay : 0.0;
    // These three columns are written on update and insert alike; the session totals further down
    // are written on insert only, so a repeated flag leaves the totals of its first writing alone.
    row.set("TrackStatus", status).set("TOD", start).set("Duration", duration);
    // The start time is the key: above 0 is the row to update, 0 means the period is new.
    qint64 idx = table.locate(u"TOD", {start});
    if (idx == DbTable::Failed)
        throw std::runtime_error("FlagTimes not readable");
    // At least 1, so that an unset scale does not turn every time into 0.
    const int ticksPerMs = std::max(session.TicksPerMs, 1);
    TFlagInfo &info = step.FlagInfo;
    if (idx > 0) {
        if (!table.update(idx, row))
            throw std::runtime_error(row.isValid() ? "FlagTimes row not written" : row.error().toStdString());
        // The period the list already holds ends with its row.
        if (end > 0) {
            info.TrackStatus = status;
            info.TOD = timeOfDayTicks(start, ticksPerMs);
            info.Duration = duration;
            step.haveEnd = true;
        }
        return;
    }
    // The period starts from the session's totals as the main thread last published them.
    info = session.FlagTotals;
    // The period's own values must follow the copy of the totals, which overwrites the whole
    // record.
    info.TrackStatus = status;
    info.TOD = timeOfDayTicks(start, ticksPerMs);
    // Ticks from the session start to the flag: a start 0.01 day into the session at 1 tick per
    // millisecond gives 864,000. A session without a start time gives 0.
    info.ElapsedTime =
        session.StartDateTime > 0 ? Int32Of((start - session.StartDateTime) * MsPerDay * ticksPerMs) : 0;
    info.Duration = duration;
    row.set("SessionCode", session.SessionCode)
        .set("ElapsedTime", info.ElapsedTime)
        .set("LeaderLap", info.LeaderLap)
        .set("GreenTime", info.GreenTime)
        .set("GreenLaps", info.GreenLaps)
        .set("YellowTime", info.YellowTime)
        .set("YellowLaps", info.YellowLaps)
        .set("RedTime", info.RedTime)
        .set("NumYellows", info.NumYellows)
        .set("LeadChanges", info.LeadChanges)
        .set("AverageSpeed", info.AverageSpeed);
    idx = table.insert(row);
    if (idx == DbTable::Failed)
        throw std::runtime_error(row.isValid() ? "FlagTimes row not written" : row.error().toStdString());
    info.IDX = qint32(idx);
    step.haveNewFlagEntry = true;
}

} // namespace

void BridgeFlagRecords::install(BridgeDispatcher &dispatcher, Announce announce)
{
    // The decoders registered below capture this object, so it must outlive their use by the
    // dispatcher.
    m_announce = std::move(announce);
    dispatcher.registerDecoder(
        u"Flag", [this](RecordContext &context, QStringView json) { ProcessFLAG(context, json); });
    dispatcher.registerDecoder(
        u"HeartBeat", [this](RecordContext &context, QStringView json) { ProcessHeartBeat(context, json); });
    dispatcher.registerDecoder(
        u"Message", [this](RecordContext &context, QStringView json) { ProcessMessage(context, json); });
}

// Merges the record with the stored row, posts that row, then derives the period and the running
// start from the merged values. Failures are logged at the level where they occur, so a failed
// bridge row does not stop the FlagTimes row.
void BridgeFlagRecords::ProcessFLAG(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    if (!root->IsObject())
        return;
    const auto &o = static_cast<const TJsonObject &>(*root);
    const BridgeModelSnapshot &session = context.model();
    QString id;
    if (!TryGetString(o, "Id", id))
        return;
    DbConnection *bridge = bridgeConnection(context);
    if (!bridge)
        return;
    FlagStep step;
    try {
        BridgeRow row(*bridge, u"Flag", u"Id", {id});
        // The stored values are the defaults for members the record lacks: a record with only an
        // end time still gets its duration from the start stored earlier. A row without a run gets
        // -1.
        double start = row.stored("FlagStartTime").toDouble();
        double end = row.stored("FlagEndTime").toDouble();
        int flagState = row.stored("FlagState").toInt();
        int trackState = row.stored("TrackState").toInt();
        qint64 runId = row.stored("RunId").isNull() ? -1 : row.stored("RunId").toLongLong();
        double value = 0;
        row.row().set("Id", id);
        if (TryGetDateTime(o, "FlagStartTime", start))
            row.row().set("FlagStartTime", start);
        if (TryGetDateTime(o, "FlagEndTime", end))
            row.row().set("FlagEndTime", end);
        if (TryGetNumber(o, "FlagState", value))
            row.row().set("FlagState", flagState = Int32Of(value));
        if (TryGetNumber(o, "TrackState", value))
            row.row().set("TrackState", trackState = Int32Of(value));
        if (TryGetNumber(o, "RunId", value))
            row.row().set("RunId", runId = Int32Of(double(TruncOrMinusOne(value))));
        try {
            context.timedWrite([&] { row.post(); });
        } catch (const std::exception &error) {
            context.log().writeEvent(
                QStringLiteral("*** ERROR Posting Flag Id=%1: %2").arg(id, errorText(error)));
        }
        // Flags of other runs stay in the bridge table but do not touch the session's periods. The
        // test uses the merged run id, so it also works for a record without RunId.
        if (runId != context.state().activeRunId.load())
            return;
        // An end below 1 means the period is still open. The difference is in days: a start of
        // 45000.5 in a session begun at 45000.25 gives 0.25, which the posted step turns into
        // 21,600 s.
        if (end < 1 && session.TrackStatus == FlagStateLetter(trackState)) {
            step.FlagStartTimeValue = start - session.StartDateTime;
            step.haveFlagStartTime = true;
        }
        if (BridgeThreadDatabases *databases = context.databases()) {
            DbTable flagTimes = databases->clientTable(OdranClientTable::FlagTimes);
            if (flagTimes.isValid()) {
                try {
                    context.timedWrite(
                        [&] { writeFlagTimes(flagTimes, session, start, end, flagState, step); });
                } catch (const std::exception &error) {
                    // The list must not gain a period whose row was not written; a running start
                    // found above is still posted.
                    step.haveNewFlagEntry = false;
                    context.log().writeEvent(QStringLiteral("*** ERROR Posting FlagTimes for Flag Id=%1: %2")
                                                 .arg(id, errorText(error)));
                }
            }
        }
    } catch (...) {
        context.log().writeEvent(QString(QStringLiteral("*** ERROR ProcessFLAG Id=") + id));
        return;
    }
    if (!step.haveNewFlagEntry && !step.haveFlagStartTime && !step.haveEnd)
        return;
    // The step is captured by value because this method can return before the posted work runs.
    context.post([step] {
        if (step.haveNewFlagEntry)
            FlagPeriods.append(step.FlagInfo);
        if (step.haveEnd) {
            // A period is matched by start ticks and status, the same two values writeFlagTimes
            // put into the step; with no match the list stays as it is.
            for (TFlagInfo &period : FlagPeriods) {
                if (period.TOD == step.FlagInfo.TOD && period.TrackStatus == step.FlagInfo.TrackStatus)
                    period.Duration = step.FlagInfo.Duration;
            }
        }
        // The running period's start is kept in seconds after the session start.
        if (step.haveFlagStartTime)
            LiveSessionInfo.FlagStartSeconds = step.FlagStartTimeValue * SecondsPerDay;
    });
}

void BridgeFlagRecords::ProcessHeartBeat(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    if (!root->IsObject())
        return;
    double timeOfDay = 0;
    if (!TryGetNumber(static_cast<const TJsonObject &>(*root), "TimeOfDay", timeOfDay))
        return;
    context.post([timeOfDay = TruncOrMinusOne(timeOfDay)] { ApplyHeartBeat(timeOfDay); });
}

// For 1,296,000,000,000 units, a day and a half, at 1 tick per millisecond: TimeOfDay becomes
// 25570.5, the ticks wrap from 129,600,000 to 43,200,000, and the text is made from 43,200 s. With
// a session start of 25570.25, ElapsedSeconds is 21,600.
void ApplyHeartBeat(qint64 timeOfDay)
{
    TSessionInfo &session = LiveSessionInfo;
    // The lower limit of 1 also keeps the remainder and the division below from dividing by zero.
    const qint64 ticksPerMs = std::max(session.TicksPerMs, 1);
    const double currentTOD = double(timeOfDay) / 864000000000.0 + UnixEpochDays;
    session.TimeOfDay = currentTOD;
    // 100-nanosecond units: 10,000 to the millisecond.
    session.TimeOfDayTicks = (timeOfDay / 10000 * ticksPerMs) % (ticksPerMs * qint64(MsPerDay));
    session.TimeOfDayText = SecondsToTimeText(double(session.TimeOfDayTicks) / 1000.0 / ticksPerMs, true, 0);
    // A start not later than the epoch counts as unset and gives 0; a clock still before the start
    // is held at 0 instead of going negative.
    session.ElapsedSeconds = session.StartDateTime > UnixEpochDays
                                 ? std::max(0.0, (currentTOD - session.StartDateTime) * SecondsPerDay)
                                 : 0.0;
}

void BridgeFlagRecords::ProcessMessage(RecordContext &context, QStringView json)
{
    // A message that cannot be read is dropped without a report.
    try {
        const JsonPtr root = context.parse(json);
        if (!root->IsObject())
            return;
        const auto &o = static_cast<const TJsonObject &>(*root);
        // Each number member must read as a number; Id must be there.
        const auto readable = [&](QAnyStringView name, bool required) {
            double value = 0;
            // An absent member passes unless it is required; one that is present must be a number.
            if (!o.GetMember(name))
                return !required;
            if (!TryGetNumber(o, name, value))
                return false;
            // Called for its range check alone, since the result is dropped; an error it throws
            // discards the whole message. MessageTime is exempt and may be larger than 32 bits.
            if (name != QAnyStringView("MessageTime"))
                Int32Of(value);
            return true;
        };
        if (!readable("Id", true) || !readable("RunId", false) || !readable("MessageTime", false) ||
            !readable("MessageType", false))
            return;
        QString text;
        // A missing text is not an error: the announcement then runs with an empty text.
        TryGetString(o, "MessageText", text);
        if (m_announce)
            context.post([announce = m_announce, text] {
                // An error in the announcement ends here and does not reach whatever runs the
                // posted work.
                try {
                    announce(text);
                } catch (...) {
                }
            });
    } catch (...) {
    }
}
