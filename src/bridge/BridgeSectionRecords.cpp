/*
 * Decodes the bridge's section times and carries them to the bridge table SectionTime, the live
 * session's laps and the SectionLog table. ProcessOneSectionTime stores the record as received,
 * then goes on only for the followed run, converting times to the model's ticks and taking the
 * section's name from the bridge database. The converted record is posted to the main thread
 * through the installed handler, while the log row is written from the decoder itself.
 * UpdateSectionTime then files the record into the car's lap before it refreshes the bests and
 * deltas.
 */
#include "bridge/BridgeSectionRecords.h"

#include "bridge/BridgeDayLog.h"
#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeLapRecords.h"
#include "bridge/BridgeRowAccess.h"
#include "bridge/BridgeState.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/PitLaneLists.h"
#include "bridge/RecordContext.h"
#include "bridge/RecordValues.h"
#include "bridge/json/JsonGetters.h"
#include "bridge/json/TJsonObject.h"
#include "common/DateTimeValue.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SectionBests.h"
#include "session/SectionRanks.h"
#include "session/TrackLookups.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <cmath>
#include <stdexcept>

namespace {

// The record's members with their defaults; a member of another kind keeps the default.
struct Members
{
    // Stays -1 when the record has no RunId; such a record is kept in the bridge table but goes no
    // further.
    qint64 runId = -1;
    qint32 sectionId = 0;
    qint32 resultId = 0;
    QString elapsed;
    double entryTime = 0;
    double exitTime = 0;
    double time = 0;
    double speed = 0;
    qint32 lapCount = 0;
    qint32 leaderLap = 0;
    qint32 flagState = 0;
    qint32 trackState = 0;
    qint32 tireType = 0;
    bool resend = false;
    QString carNo;
};

Members read(const TJsonObject &o)
{
    Members m;
    double value = 0;
    if (TryGetNumber(o, "RunId", value))
        m.runId = TruncOrMinusOne(value);
    m.sectionId = int32Member(o, "SectionId", 0);
    m.resultId = int32Member(o, "ResultId", 0);
    TryGetString(o, "ElapsedTime", m.elapsed);
    TryGetNumber(o, "EntryTime", m.entryTime);
    TryGetNumber(o, "ExitTime", m.exitTime);
    TryGetNumber(o, "Time", m.time);
    TryGetNumber(o, "SectionSpeed", m.speed);
    m.lapCount = int32Member(o, "LapCount", 0);
    m.leaderLap = int32Member(o, "LeaderLap", 0);
    m.flagState = int32Member(o, "FlagState", 0);
    m.trackState = int32Member(o, "TrackState", 0);
    m.tireType = int32Member(o, "TireType", 0);
    TryGetBoolean(o, "Resend", m.resend);
    TryGetString(o, "CarNo", m.carNo);
    return m;
}

// Microseconds become milliseconds, then ticks: 2500000 at 10 ticks per ms gives 25000.
qint64 ticksOf(double microseconds, int ticksPerMs)
{
    return TruncOrMinusOne(microseconds / 1000.0 * ticksPerMs);
}

} // namespace

void BridgeSectionRecords::install(BridgeDispatcher &dispatcher, Handler onSectionTime)
{
    m_onSectionTime = std::move(onSectionTime);
    // The decoder captures this object, so it must outlive the dispatcher's use of it.
    dispatcher.registerDecoder(u"SectionTime", [this](RecordContext &context, QStringView json) {
        ProcessSECTIONTIME(context, json);
    });
}

void BridgeSectionRecords::ProcessSECTIONTIME(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    if (root->IsObject()) {
        ProcessOneSectionTime(context, static_cast<const TJsonObject &>(*root));
        return;
    }
    if (!root->IsArray())
        return;
    // Elements that are not objects are skipped without stopping the rest.
    for (int i = 0; i < root->GetElementCount(); ++i)
        if (root->GetAt(i).IsObject())
            ProcessOneSectionTime(context, static_cast<const TJsonObject &>(root->GetAt(i)));
}

void BridgeSectionRecords::ProcessOneSectionTime(RecordContext &context, const TJsonObject &object)
{
    // Every object counts toward the burst, read or not.
    BridgeState &state = context.state();
    state.addApplied(BridgeBurst::SectionTimes, state.burstSerial(BridgeBurst::SectionTimes));
    double number = 0;
    // Without a numeric "Id" there is no key to file the row under, so the record ends here, for
    // the live session too.
    if (!TryGetNumber(object, "Id", number))
        return;
    const qint32 id = Int32Of(number);
    const Members m = read(object);
    DbConnection *bridge = bridgeConnection(context);
    // A missing connection or a failed write does not end the record: the live session below can
    // still take it.
    if (bridge) {
        try {
            context.timedWrite([&] {
                BridgeRow row(*bridge, u"SectionTime", u"Id", {id}, false);
                row.row()
                    .set("Id", id)
                    .set("SectionId", m.sectionId)
                    .set("RunId", m.runId)
                    .set("ResultId", m.resultId)
                    .set("ElapsedTime", m.elapsed)
                    .set("EntryTime", TruncOrMinusOne(m.entryTime))
                    .set("ExitTime", TruncOrMinusOne(m.exitTime))
                    .set("Time", TruncOrMinusOne(m.time))
                    .set("SectionSpeed", m.speed)
                    .set("LapCount", m.lapCount)
                    .set("LeaderLap", m.leaderLap)
                    .set("FlagState", m.flagState)
                    .set("TrackState", m.trackState)
                    .set("TireType", m.tireType)
                    .set("Resend", QVariant(m.resend))
                    .set("CarNo", m.carNo);
                row.post();
            });
        } catch (const std::exception &error) {
            context.log().writeEvent(QStringLiteral("*** ERROR Posting SectionTime Id=%1: %2")
                                         .arg(id)
                                         .arg(QString::fromUtf8(error.what())));
        }
    }
    // The sign is tested on its own so that a missing run id cannot match an active run id that is
    // negative too.
    if (m.runId < 0 || m.runId != state.activeRunId.load())
        return;

    const int ticksPerMs = context.model().TicksPerMs;
    BridgeSectionTime record;
    record.number = m.carNo;
    TSectionTimes &t = record.time;
    // The section belongs to the lap after LapCount: a count of 11 files under lap 12. Adding in
    // 64 bits keeps the largest 32-bit count from overflowing before the range check, and a count
    // of -1 still passes as lap 0.
    const qint64 lap = qint64(m.lapCount) + 1;
    // UpdateSectionTime uses the lap as a list index and grows the list to fit it, so the range
    // has to be settled before the record is posted.
    if (lap < 0 || lap > MaxBridgeLap)
        throw std::range_error("lap number outside 0..10000");
    t.Lap = qint32(lap);
    t.SectionTime = ticksOf(m.time, ticksPerMs);
    if (bridge) {
        DbTable sections = bridge->table(u"Section");
        // The name comes from the bridge's Section row, which must have been stored earlier. If it
        // is not found the name stays empty: UpdateSectionTime then ignores the record, though the
        // log row is still written.
        if (const qint64 idx = sections.isValid() ? sections.locate(u"Id", {m.sectionId}) : 0; idx > 0)
            t.Section = sections.read(idx).value("Name").toString();
    }
    // This one arrives as text and is turned into seconds first: 90.5 s at 10 ticks per ms gives
    // 905000.
    t.ElapsedTime = TruncOrMinusOne(TimeTextToSeconds(m.elapsed) * 1000.0 * ticksPerMs);
    t.TOD = ticksOf(m.exitTime, ticksPerMs);
    t.TrackStatus = FlagStateLetter(m.flagState);
    // The start is derived from the exit and the duration, not from EntryTime, which goes only to
    // the bridge table. A TOD of 500000 with a section time of 300000 starts at 200000.
    // Subtracting as doubles avoids integer overflow.
    t.StartTime = TruncOrMinusOne(double(t.TOD) - double(t.SectionTime));
    t.EndTime = t.TOD;
    // Handler and record are captured by value, so the posted call depends on neither this frame
    // nor this object.
    if (m_onSectionTime)
        context.post([handler = m_onSectionTime, record] {
            try {
                handler(record);
            } catch (...) {
                // What was filed before stays; the next section time files as usual.
            }
        });

    BridgeThreadDatabases *databases = context.databases();
    if (!context.model().WriteToDatabase || !databases)
        return;
    DbTable log = databases->clientTable(OdranClientTable::SectionLog);
    if (!log.isValid())
        return;
    // A section time sent again replaces its row.
    context.timedWrite([&] {
        const QString &code = context.model().SessionCode;
        // SectionTime is part of the key, so only a repeat with the same time finds the earlier
        // row; a different time for the same car, section and lap has another key.
        log.write(u"SessionCode;Number;Section;Lap;SectionTime",
                  {code, record.number, t.Section, t.Lap, qint64(t.SectionTime)},
                  {{"SessionCode", code},
                   {"Number", record.number},
                   {"Section", t.Section},
                   {"ElapsedTime", qint64(t.ElapsedTime)},
                   {"TOD", qint64(t.TOD)},
                   {"SectionTime", qint64(t.SectionTime)},
                   {"Lap", t.Lap},
                   {"Status", QString()},
                   {"TrackStatus", t.TrackStatus},
                   {"GapOnTrack", 0},
                   {"PriorCar", QString()},
                   {"OT_Status", false}});
    });
}

void UpdateSectionTime(const BridgeSectionTime &sectionTime)
{
    const TSectionTimes &record = sectionTime.time;
    const qint32 index = FindCompetitor(sectionTime.number);
    // An unknown bridge section has no name, which would find the first section without an alias.
    const int s = record.Section.isEmpty() ? -1 : FindSection(record.Section);
    // Both lookups must succeed before anything is changed, so a record for an unknown car or
    // section leaves the session untouched.
    if (!LiveCompetitors.isValidIndex(index) || s < 0)
        return;
    TCompetitorInfo &car = LiveCompetitors[index];
    if (s < Track.SectionList.size())
        Track.SectionList[s].Active = true;
    const int lap = record.Lap;
    // Laps index the list directly, so lap 12 needs at least 13 entries. The list grows to 22
    // here, which spares a resize for each of the following laps.
    if (lap >= car.LapList.size())
        car.LapList.setLength(qsizetype(lap) + 10);
    // Only ever raised: a late section of an earlier lap must not move the car back.
    car.CrossingLap = std::max(car.CrossingLap, lap);

    DynArray<TSectionTimes> &sections = car.LapList[lap].Sections;
    // Sized for the whole track at once, or up to this section if its index lies beyond the
    // track's list.
    if (sections.size() <= s)
        sections.setLength(std::max<qsizetype>(s + 1, Track.SectionList.size()));
    TSectionTimes &stored = sections[s];
    stored = record;
    // The decoder leaves Status unset, so the car's present status is filled in after the copy.
    stored.Status = car.Status;
    // Stamps count in days: at 10 ticks per ms a day has 864000000 ticks, so a start of 432000000
    // lands half a day after StartDate. The lower bound of 1 prevents a division by zero.
    const double ticksPerDay = MsPerDay * std::max(LiveSessionInfo.TicksPerMs, 1);
    stored.StartStamp = LiveSessionInfo.StartDate + double(record.StartTime) / ticksPerDay;
    stored.EndStamp = LiveSessionInfo.StartDate + double(record.EndTime) / ticksPerDay;
    // The fastest lap keeps its own section list, so a section that arrives for that lap has to be
    // written there as well.
    if (car.FastLap == lap) {
        DynArray<TSectionTimes> &fast = car.FastLapTimes.Sections;
        if (fast.size() <= s)
            fast.setLength(s + 1);
        fast[s] = stored;
    }
    if (record.Section == PitLaneSectionName) {
        FilePitLaneTime(car.PitStopList, stored, PitLaneSectionName);
        UpdateLastPitLap(car);
    }
    // These calls get only the car, section and lap, so the new time must already be in the lap
    // list when they run.
    RecalculateBestSection(car, s, lap);
    UpdateSectionBests(car, s);
    UpdateSessionBestSection(car, s);
    UpdateSectionDeltas(car);
}
