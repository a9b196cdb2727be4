/*
 * Turns a lap record into the model's lap entry and into a row of the bridge table Lap. ProcessLAP
 * decodes the record once, posts the lap to the handler given to install, then writes the row, so
 * the model does not depend on the database. UpdateLap merges a decoded lap into the live
 * competitor, works out fuel and gaps, and has BridgeLapLog add a session log row when the lap is
 * the car's newest. It works on the live lists without locking, so it belongs on the thread that
 * owns them.
 */
#include "bridge/BridgeLapRecords.h"

#include "bridge/BridgeDayLog.h"
#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeRowAccess.h"
#include "bridge/BridgeState.h"
#include "bridge/RecordContext.h"
#include "bridge/RecordValues.h"
#include "bridge/json/JsonGetters.h"
#include "bridge/json/TJsonObject.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "session/ClassLeaderOrder.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/FuelArithmetic.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"
#include "session/SectionBests.h"
#include "session/Stints.h"
#include "session/TrackLookups.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"

#include <cmath>
#include <stdexcept>

namespace {

// Lap times of a day or more are no lap times (microseconds).
constexpr double NoLapMicroseconds = 864000000.0;
// Limits how much of a failing record's JSON goes into the day log.
constexpr int LoggedRecordLength = 300;

// Whole microseconds convert exactly; the truncation then never loses a tick to rounding.
qint64 ticksOf(double microseconds, int ticksPerMs)
{
    // The limit keeps microseconds times ticks below 2^53, so the product fits 64 bits and integer
    // division does the truncation: 61,234,567 microseconds at 10 ticks per millisecond give
    // 612,345. Fractional or larger values take the general conversion.
    if (std::abs(microseconds) < 9e15 / std::max(ticksPerMs, 1) && microseconds == std::trunc(microseconds))
        return qint64(microseconds) * ticksPerMs / 1000;
    return MicrosecondsToTicks(microseconds, ticksPerMs);
}

// The gap text of a "Diff" or "Gap" object; an error inside it leaves the text empty.
QString gapText(const TJsonObject &object, QAnyStringView name)
{
    const TJsonObject *gap = nullptr;
    if (!TryGetObject(object, name, gap))
        return {};
    try {
        return LapGapText(int32Member(*gap, "Laps", 0), int32Member(*gap, "Time", 0));
    } catch (...) {
        return {};
    }
}

} // namespace

// Builds a lap from the members present; absent ones keep the defaults of TLapTimes or the ones
// given here. Errors outside the nested objects are thrown on, so a record with a bad main value
// yields no lap at all.
TLapTimes DecodeLapRecord(const TJsonObject &object, int ticksPerMs)
{
    TLapTimes lap;
    double value = 0;
    lap.Lap = int32Member(object, "LapCount", 0);
    // UpdateLap sizes a car's lap list from this number, so it is bounded before it can ask for a
    // huge or negative length.
    if (lap.Lap < 0 || lap.Lap > MaxBridgeLap)
        throw std::range_error("lap number outside 0..10000");
    if (TryGetNumber(object, "LapTime", value))
        lap.LapTime = value < NoLapMicroseconds ? ticksOf(value, ticksPerMs) : 0;
    if (TryGetNumber(object, "EntryTime", value))
        lap.TOD = TruncOrMinusOne(value);
    lap.LeaderLap = int32Member(object, "LeaderLap", 0);
    int32Member(object, "StintLap", 0); // the model keeps no stint lap; its range still drops the record
    bool flag = false;
    if (TryGetBoolean(object, "TowLap", flag))
        lap.TowLap = flag;
    // The variable is shared with TowLap, so it is cleared first; otherwise a tow lap without a
    // Pit member would count as a pit lap.
    flag = false;
    TryGetBoolean(object, "Pit", flag);
    lap.LapStatus = flag ? QStringLiteral("P") : QStringLiteral("T");
    QString elapsed;
    if (TryGetString(object, "ElapsedTime", elapsed))
        lap.ElapsedTime = TruncOrMinusOne(TimeTextToSeconds(elapsed) * 1000.0 * ticksPerMs);
    if (TryGetNumber(object, "TireType", value))
        lap.TireType = TireTypeLetter(Int32Of(value));
    if (TryGetNumber(object, "FlagState", value))
        lap.TrackStatus = FlagStateLetter(Int32Of(value));
    const TJsonObject *telemetry = nullptr;
    if (TryGetObject(object, "Telemetry", telemetry)) {
        // A bad telemetry value costs only the rest of this block, not the lap. Its tire type is
        // read after the record's own and replaces it.
        try {
            lap.PushToPass = int32Member(*telemetry, "OvertakeRemaining", lap.PushToPass);
            if (TryGetNumber(*telemetry, "TireType", value))
                lap.TireType = TireTypeLetter(Int32Of(value));
        } catch (...) {
        }
    }
    lap.GapToLeader = gapText(object, "Diff");
    lap.GapToPrevious = gapText(object, "Gap");
    return lap;
}

BridgeLapLog::BridgeLapLog(SessionDatabase *database, SessionLogBinding::LogLine log)
    : m_database(database)
    , m_log(std::move(log))
{
}

// Writes the car's current state as one row. False means the insert failed; with no database or an
// unbound table there is nothing to write, and that counts as success so that UpdateLap carries
// on.
bool BridgeLapLog::WriteSessionLogRow(const TCompetitorInfo &c, const QString &sessionCode)
{
    if (!m_database || !m_binding.BindSessionLogFields(*m_database, m_log))
        return true;
    DbTable table = m_database->table(SessionLogFields().table);
    // Only the fuel reading comes from the lap entry; without an entry for the car's current lap
    // it is written as 0.
    const TLapTimes *lap = c.LapList.isValidIndex(c.Laps) ? &c.LapList[c.Laps] : nullptr;
    const TSessionInfo &s = LiveSessionInfo;
    DbRow row = table.row(m_trail);
    row.set("SessionCode", sessionCode)
        .set("Number", c.CarNumber)
        .set("TransponderID", c.TransponderID)
        .set("Class", c.Class)
        .set("Driver", QString(c.FirstName + u' ' + c.LastName))
        .set("Rank", c.Rank)
        .set("ClassRank", c.ClassRank)
        .set("Laps", c.Laps)
        .set("ElapsedTime", Int32Of(double(c.ElapsedTime)))
        .set("TOD", qint64(c.TOD))
        .set("LapTime", Int32Of(double(c.LapTime)))
        .set("LapStatus", c.LapStatus)
        .set("FastTime", Int32Of(double(c.FastTime)))
        .set("FastLap", c.FastLap)
        .set("TimeBLeader", Int32Of(double(c.TimeBLeader)))
        .set("LapsBLeader", c.LapsBLeader)
        .set("TimeBPrec", Int32Of(double(c.TimeBPrec)))
        .set("LapsBPrec", c.LapsBPrec)
        .set("OverallRank", c.Rank)
        .set("OverallBestTime", qint64(c.FastTime))
        .set("Status", c.Status)
        .set("TrackStatus", c.LapStatus)
        .set("PitStops", Int32Of(double(c.PitStops)))
        .set("LastPitLap", Int32Of(double(c.LastPitLap)))
        .set("StartPosition", Int32Of(double(c.StartPosition)))
        .set("LapsLed", Int32Of(double(c.LapsLed)))
        .set("GapOnTrack", c.GapOnTrack)
        .set("PriorCar", c.PriorCar)
        .set("MinimumGap", c.MinimumGap)
        .set("MinGapOnStraights", c.MinGapOnStraights)
        .set("TowLap", QVariant(c.BestNonTowTime == 0))
        .set("LeaderLap", c.Laps)
        .set("ClassLeaderLap", c.Laps)
        .set("TimeStamp", double(float(c.TimeStamp)))
        .set("Tire", c.Tires)
        .set("Comment", c.Comment)
        .set("FuelUsed", lap ? lap->FuelUsed : 0.0)
        .set("TireType", c.TireType)
        .set("GreenFlagStops", 0)
        .set("PushToPass", c.PushToPass)
        .set("DP2P", 0)
        .set("TireSensors", QString())
        .set("TrackTemp", s.TrackTemp)
        .set("AmbTemp", s.AmbTemp)
        .set("Humidity", s.Humidity)
        .set("Pressure", s.Pressure)
        .set("WindSpeed", s.WindSpeed)
        .set("WindDirection", s.WindDirection)
        .set("WindChill", s.WindChill)
        .set("DewPoint", s.DewPoint)
        .set("HeatIndex", s.HeatIndex)
        .set("RainToday", s.RainToday)
        .set("RainYesterday", s.RainYesterday);
    return table.insert(row) != DbTable::Failed;
}

// Order matters here: the values the record does not carry are saved, the entry is replaced, fuel
// is brought up to date, and then a newer lap moves the car forward and is logged. A corrected
// older lap skips that last part but still refreshes averages, bests and display.
void UpdateLap(const QString &RegNr, const TLapTimes &LapTime, BridgeLapLog &log)
{
    const qint32 index = FindCompetitor(RegNr);
    const qint32 lap = LapTime.Lap;
    if (!LiveCompetitors.isValidIndex(index) || lap < 0)
        return;
    TCompetitorInfo &car = LiveCompetitors[index];
    // Grows to about twice what is needed, so the list is not resized at every lap: lap 30 gives
    // 61 entries, 0 to 60.
    if (lap >= car.LapList.size())
        car.LapList.setLength(lap * 2 + 1);

    // Taken after the resizing, which can move the entries.
    TLapTimes &entry = car.LapList[lap];
    // The record knows nothing of sections, crossings or fuel, so these are set aside before the
    // assignment below overwrites them.
    const DynArray<TSectionTimes> sections = entry.Sections;
    const DynArray<TCrossingInfo> crossings = entry.Crossings;
    double fuel = entry.StintFuel;
    bool measured = entry.StintFuelMeasured;
    bool fuelSet = entry.StintFuelSet;
    const double reading = entry.FuelUsed;
    // Fuel already known for the stint is kept. Otherwise the measured use since the stop is
    // preferred, and failing that the previous lap's total plus an estimate: 12.0 after the
    // previous lap and 2.5 per lap give 14.5. Lap 0 has no previous entry and starts at 0.
    if (fuel <= 0) {
        if (FuelUsedSinceStop(car, lap, fuel)) {
            measured = true;
        } else {
            fuel = lap >= 1 ? car.LapList[lap - 1].StintFuel + FuelPerLap(car, lap) : 0.0;
            measured = false;
        }
        fuelSet = true;
    }
    entry = LapTime;
    entry.Sections = sections;
    entry.Crossings = crossings;
    entry.StintFuel = fuel;
    entry.StintFuelMeasured = measured;
    entry.StintFuelSet = fuelSet;
    entry.FuelUsed = reading;
    // A current telemetry sample replaces the reading that was carried over.
    if (car.Telemetry.SampleFlag && car.Telemetry.FuelUsed > 0) {
        entry.FuelUsed = car.Telemetry.FuelUsed;
        SeedFirstLapFuel(car, lap);
    }
    if (car.ManualPitLap > 0)
        RecalculateLapFuel(car);
    else
        UpdateLapFuel(car, lap);
    CalibrateFuelEconomy(car, lap);
    CalculatePitWindows(car);
    CalculateFuelStops(car);

    // Only a lap beyond the car's count changes its standing and adds a log row, so a lap that
    // comes again is not logged twice.
    if (car.Laps < lap) {
        TLapTimes &done = car.LapList[lap];
        car.PrevRank = car.Rank;
        car.Laps = lap;
        car.ElapsedTime = done.ElapsedTime;
        car.LapStatus = done.TrackStatus;
        car.PushToPass = done.PushToPass;
        qint32 gap = 0;
        if (lap > 0) {
            const qint32 previous = car.LapList[lap - 1].GapOnTrack;
            // Picks the smaller of two positive gaps; when only one is positive, the maximum
            // selects it. With 1200 on the previous lap and 850 now the result is 850; with 0 and
            // 850 it is also 850.
            gap = previous > 0 && car.GapOnTrack > 0 ? std::min(previous, car.GapOnTrack)
                                                     : std::max(previous, car.GapOnTrack);
        }
        // Any smaller positive gap at a crossing wins: 600 would replace the 850. The value is
        // capped to 32 bits before it is narrowed.
        for (const TCrossingInfo &crossing : done.Crossings)
            if (crossing.GapOnTrack > 0 && (gap == 0 || crossing.GapOnTrack < gap))
                gap = qint32(std::min<qint64>(crossing.GapOnTrack, std::numeric_limits<qint32>::max()));
        if (gap < 1)
            gap = car.GapOnTrack;
        car.MinimumGap = car.MinGapOnStraights = gap;
        done.GapOnTrack = car.GapOnTrack;
        done.MinimumGap = done.MinGapOnStraights = gap;
        // The lap log row carries this lap's time, not the one before.
        car.LapTime = done.LapTime;
        // A failed insert ends the update here: what was set above stays, and the steps below do
        // not run.
        if (!log.WriteSessionLogRow(car, LiveSessionInfo.SessionCode))
            return;
    }
    car.LapList[lap].ClassLeaderLap = ClassLeaderLaps(car, car.LapList[lap].LeaderLap);
    // Taken from the car's newest lap, which need not be the lap being updated, so a correction of
    // lap 5 does not change the time shown for lap 8.
    if (car.Laps >= 0 && car.Laps < car.LapList.size())
        car.LapTime = car.LapList[car.Laps].LapTime;
    CalculateLastStintAverages(car);
    // Moves forward only; a late record for an older lap leaves the crossing lap alone.
    if (car.CrossingLap < lap + 1)
        car.CrossingLap = lap + 1;
    // The best lap is held as a copy, so a correction of that lap must be copied again.
    if (lap == car.FastLap) {
        car.FastLapTimes = car.LapList[lap];
        car.FastTime = car.FastLapTimes.LapTime;
    }
    // Without a section named LAP the index is negative and there are no bests to update.
    if (const int section = FindSection(QStringLiteral("LAP")); section >= 0)
        UpdateSectionBests(car, section);
    SortLapInfoByLap(lap);
    RefreshDisplayState(car);
    SetReferenceLap(car);
}

void BridgeLapRecords::install(BridgeDispatcher &dispatcher, Handler onLap)
{
    // Stored before the decoder is registered, because ProcessLAP copies it into each posted lap.
    m_onLap = std::move(onLap);
    dispatcher.registerDecoder(
        u"Lap", [this](RecordContext &context, QStringView json) { ProcessLAP(context, json); });
}

void BridgeLapRecords::ProcessLAP(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    if (!root->IsObject())
        return;
    const auto &o = static_cast<const TJsonObject &>(*root);
    QString carNo;
    TryGetString(o, "CarNo", carNo);
    const qint64 runId = int64Member(o, "RunId", -1);
    const qint32 id = int32Member(o, "Id", -1);
    // A missing run or record id reads as -1 and is dropped here, as is a record without a car
    // number; together with the lap number they form the row's key.
    if (carNo.isEmpty() || runId < 0 || id < 0)
        return;
    // Outside the try block below, so a record that fails to decode is neither posted nor written.
    const TLapTimes lap = DecodeLapRecord(o, context.model().TicksPerMs);
    BridgeState &state = context.state();
    // Read now and not in the posted work, because the serial may have moved on by the time that
    // runs.
    const quint32 burst = state.burstSerial(BridgeBurst::Laps);
    // The lap and the handler travel as copies, but the state is held by reference and must
    // outlive the posted work.
    context.post([handler = m_onLap, &state, burst, carNo, lap] {
        // Counted before the handler is called, so a lap without a handler or with a failing one
        // still counts as applied.
        state.addApplied(BridgeBurst::Laps, burst);
        if (!handler)
            return;
        try {
            handler(carNo, lap);
        } catch (...) {
            // The lap comes again with the next refresh.
        }
    });

    DbConnection *bridge = bridgeConnection(context);
    if (!bridge)
        return;
    try {
        context.timedWrite([&] {
            DbTable table = bridge->table(u"Lap");
            const QVariantList key{runId, carNo, lap.Lap, id};
            qint64 idx = table.locate(u"RunId;CarNo;LapCount;Id", key);
            // A row stored without an Id is taken over for this lap and receives the Id below,
            // instead of a second row being added.
            if (idx == 0)
                idx = table.locate(u"RunId;CarNo;LapCount;Id", {runId, carNo, lap.Lap, QVariant()});
            if (idx == DbTable::Failed)
                throw std::runtime_error(bridge->lastError().toStdString());
            DbRow row = table.row(m_trail);
            double value = 0;
            bool flag = false;
            QString text;
            const auto boolean = [&](const char *member, const char *column) {
                if (TryGetBoolean(o, member, flag))
                    row.set(column, QVariant(flag));
            };
            // The row receives the key and the members the record has, so an update does not blank
            // columns for members that are absent.
            row.set("Id", id).set("RunId", runId).set("CarNo", carNo);
            setWholeNumber(row, o, "ResultId", "ResultId");
            if (TryGetString(o, "ElapsedTime", text))
                row.set("ElapsedTime", text);
            setWholeNumber(row, o, "LapCount", "LapCount");
            setWholeNumber(row, o, "EntryTime", "EntryTime");
            setWholeNumber(row, o, "LapTime", "LapTime");
            if (TryGetNumber(o, "LapSpeed", value))
                row.set("LapSpeed", value);
            setWholeNumber(row, o, "LeaderLap", "LeaderLap");
            setWholeNumber(row, o, "FlagState", "FlagState");
            setWholeNumber(row, o, "TrackState", "TrackState");
            // The record sends a number where the column holds a boolean: 0 is false, anything
            // else true.
            if (TryGetNumber(o, "Manual", value))
                row.set("Manual", QVariant(value != 0));
            setWholeNumber(row, o, "TireType", "TireType");
            setWholeNumber(row, o, "StintLap", "StintLap");
            boolean("TowLap", "TowLap");
            // LapState is derived from Pit with the same letters as in DecodeLapRecord, and stays
            // unset when Pit is absent.
            if (TryGetBoolean(o, "Pit", flag))
                row.set("Pit", QVariant(flag))
                    .set("LapState", flag ? QStringLiteral("P") : QStringLiteral("T"));
            const TJsonObject *inner = nullptr;
            if (TryGetObject(o, "Telemetry", inner)) {
                setWholeNumber(row, *inner, "OvertakeRemaining", "OverTakeRemaining");
                // Written after the record's own tire type, so the telemetry value wins here as it
                // does in the model.
                setWholeNumber(row, *inner, "TireType", "TireType");
            }
            if (TryGetObject(o, "Diff", inner)) {
                setWholeNumber(row, *inner, "Time", "DiffTime");
                setWholeNumber(row, *inner, "Laps", "DiffLaps");
            }
            if (TryGetObject(o, "Gap", inner)) {
                setWholeNumber(row, *inner, "Time", "GapTime");
                setWholeNumber(row, *inner, "Laps", "GapLaps");
            }
            // Errors from the setters above collect in the row and are checked once, before
            // anything is written.
            if (!row.isValid())
                throw std::runtime_error(row.error().toStdString());
            // An index above 0 is the row found by either lookup; 0 means neither matched and the
            // lap is inserted.
            const bool written = idx > 0 ? table.update(idx, row) : table.insert(row) != DbTable::Failed;
            if (!written)
                throw std::runtime_error(bridge->lastError().toStdString());
        });
    } catch (const std::exception &error) {
        // The failure stays with this one record: the lap was already posted to the model, and
        // only its row is dropped.
        context.log().writeEvent(QStringLiteral("*** ERROR Posting Lap (dropped): %1 - %2")
                                     .arg(QString::fromUtf8(error.what()), json.left(LoggedRecordLength)));
    }
}
