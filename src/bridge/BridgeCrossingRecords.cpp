/*
 * Turns LineCrossing JSON into a TCrossingInfo and passes it to three places: the bridge table,
 * the main thread and the crossing log. The dispatcher calls ProcessLineCrossing() with the text,
 * which hands each object to ProcessOneLineCrossing(). Decoding comes first, so a number out of
 * range stops the record before anything is stored or posted. The bridge table takes its values
 * from the JSON object, while the main thread and the log get the decoded crossing. install() has
 * to run before the first record, since it sets the client pointer used on the way to the main
 * thread.
 */
#include "bridge/BridgeCrossingRecords.h"

#include "bridge/BridgeClient.h"
#include "bridge/BridgeDayLog.h"
#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeLapRecords.h"
#include "bridge/BridgeRowAccess.h"
#include "bridge/BridgeState.h"
#include "bridge/BridgeThreadDatabases.h"
#include "bridge/RecordContext.h"
#include "bridge/RecordValues.h"
#include "bridge/UpdateLineCrossing.h"
#include "bridge/json/JsonGetters.h"
#include "bridge/json/TJsonObject.h"
#include "common/DateTimeValue.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <cmath>
#include <stdexcept>

namespace {

// Any type other than 0, 1 or 2, negative ones included, becomes "U". A record without
// "LineCrossingType" does not get here and keeps the crossing's default source.
QString sourceLetter(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("A");
    case 1:
        return QStringLiteral("M");
    case 2:
        return QStringLiteral("P");
    default:
        return QStringLiteral("U");
    }
}

// 100-nanosecond units as ticks: 10,000 of them to the millisecond.
qint64 ticksOfHundredNanoseconds(double value, int ticksPerMs)
{
    // With 10 ticks to the millisecond, 36,000,000,000 units are 3,600,000 ms and so 36,000,000
    // ticks.
    return TruncOrMinusOne(value / 10000.0 * ticksPerMs);
}

} // namespace

// Nearly every member is optional: one that is missing leaves the default in place and does not
// reject the record. The scratch variable is read only after a getter has succeeded, so a value
// from an earlier member cannot slip into a later one.
DecodedCrossing DecodeLineCrossing(const TJsonObject &o, int ticksPerMs)
{
    DecodedCrossing decoded;
    TCrossingInfo &c = decoded.crossing;
    double value = 0;
    if (TryGetNumber(o, "RunId", value))
        decoded.runId = Int32Of(value);
    TryGetString(o, "CarNo", c.Number);
    decoded.loopId = int32Member(o, "LoopId", -1);
    QString elapsed;
    // The elapsed time arrives as text and is turned into seconds first: 90.5 seconds at 10 ticks
    // to the millisecond is 905,000 ticks.
    if (TryGetString(o, "ElapsedTime", elapsed))
        c.ElapsedTime = TruncOrMinusOne(TimeTextToSeconds(elapsed) * 1000.0 * ticksPerMs);
    // The same number fills both fields: TOD in the model's ticks and TimeStamp as a date and
    // time.
    if (TryGetNumber(o, "LineCrossingTimeTicks", value)) {
        c.TOD = ticksOfHundredNanoseconds(value, ticksPerMs);
        c.TimeStamp = BridgeTicksToDateTime(value);
    }
    if (TryGetNumber(o, "LineCrossingType", value))
        c.Source = sourceLetter(Int32Of(value));
    if (TryGetNumber(o, "TrackState", value))
        c.TrackStatus = FlagStateLetter(Int32Of(value));
    bool inPit = false;
    if (TryGetBoolean(o, "IsInPit", inPit))
        c.CrossingStatus = inPit ? QStringLiteral("P") : QStringLiteral("T");
    if (TryGetNumber(o, "LapCount", value)) {
        // The lap is one more than "LapCount": 0 gives lap 1, and -1 gives lap 0, which is still
        // accepted. The sum is made in 64 bits so that the largest 32-bit count fails the range
        // test and does not overflow.
        const qint64 lap = qint64(Int32Of(value)) + 1;
        if (lap < 0 || lap > MaxBridgeLap)
            throw std::range_error("lap number outside 0..10000");
        c.Lap = qint32(lap);
    }
    decoded.leaderLap = int32Member(o, "LeaderLap", 0);
    const TJsonObject *inner = nullptr;
    // The present value is passed as the fallback, so a "Telemetry" object without this member
    // changes nothing.
    if (TryGetObject(o, "Telemetry", inner))
        c.OT_Remain = int32Member(*inner, "OvertakeRemaining", c.OT_Remain);
    if (TryGetObject(o, "LiveGap", inner) && TryGetNumber(*inner, "Ahead", value))
        c.GapOnTrack = ticksOfHundredNanoseconds(value, ticksPerMs);
    return decoded;
}

// Both callbacks keep plain references, one to the client and one to this object, so each must
// live as long as its callback can be called.
void BridgeCrossingRecords::install(BridgeClient &client, Sent sent)
{
    m_client = &client;
    m_sent = std::move(sent);
    client.FOnLineCrossing = [&client](const TCrossingInfo &crossing) {
        // The start value is read when the crossing is applied on the main thread, not when the
        // record was decoded.
        UpdateLineCrossing(crossing, client.state().LineCrossings.start.load() > 0, NowDateTimeValue());
    };
    client.dispatcher().registerDecoder(u"LineCrossing", [this](RecordContext &context, QStringView json) {
        ProcessLineCrossing(context, json);
    });
}

// Takes a single object or an array. Array elements that are not objects are skipped, and a root
// of any other kind is ignored. The parsed tree is owned by `root`, so the object references are
// good only during these calls.
void BridgeCrossingRecords::ProcessLineCrossing(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    if (root->IsObject()) {
        ProcessOneLineCrossing(context, static_cast<const TJsonObject &>(*root));
        return;
    }
    if (!root->IsArray())
        return;
    for (int i = 0; i < root->GetElementCount(); ++i)
        if (root->GetAt(i).IsObject())
            ProcessOneLineCrossing(context, static_cast<const TJsonObject &>(root->GetAt(i)));
}

void BridgeCrossingRecords::ProcessOneLineCrossing(RecordContext &context, const TJsonObject &object)
{
    double number = 0;
    // Without an "Id" there is no key for the table row, and the whole record is dropped, for the
    // main thread and the log as well.
    if (!TryGetNumber(object, "Id", number))
        return;
    const qint32 id = Int32Of(number);
    DecodedCrossing decoded = DecodeLineCrossing(object, context.model().TicksPerMs);
    TCrossingInfo &crossing = decoded.crossing;
    if (DbConnection *bridge = bridgeConnection(context)) {
        DbTable loops = bridge->table(u"Loop");
        // The record carries only the loop's number; its name comes from the Loop table. When the
        // loop is not found there, TimeLine keeps its default and the crossing still goes on.
        if (const qint64 loop = loops.locate(u"Id", {decoded.loopId}); loop > 0)
            crossing.TimeLine = loops.read(loop).value("Name").toString();
        // A row the table refuses is dropped without a message; the crossing goes on.
        try {
            context.timedWrite([&] { storeRow(*bridge, object, id); });
        } catch (...) {
        }
    }

    BridgeState &state = context.state();
    // A record without "RunId" has -1, and the first test keeps it from ever matching the active
    // run. A crossing without a car number is not posted either. Neither case returns, so the log
    // below also takes crossings of other runs.
    if (decoded.runId >= 0 && decoded.runId == state.activeRunId.load() && !crossing.Number.isEmpty()) {
        BridgeClient &client = *m_client;
        // The serial is read here and travels with the crossing, so that it is counted for the
        // burst it arrived in even if the main thread gets to it later.
        const quint32 burst = state.burstSerial(BridgeBurst::LineCrossings);
        context.post([&client, sent = m_sent, burst, crossing] {
            // Counted before the handlers run, so a crossing whose handler throws still counts as
            // applied.
            client.state().addApplied(BridgeBurst::LineCrossings, burst);
            try {
                if (client.FOnLineCrossing)
                    client.FOnLineCrossing(crossing);
                if (client.LineChartRunningOrder)
                    client.LineChartRunningOrder();
                if (sent)
                    sent(crossing);
            } catch (...) {
                // The rest of the crossing is lost; the next one applies as usual.
            }
        });
    }

    BridgeThreadDatabases *databases = context.databases();
    if (!context.model().WriteToDatabase || !databases)
        return;
    DbTable log = databases->clientTable(OdranClientTable::LineCrossingLog);
    if (!log.isValid())
        return;
    context.timedWrite([&] {
        DbRow row = log.row(m_logTrail);
        // Most values come from the decoded crossing, with the times in ticks and the lap already
        // raised by one. TimeStamp is the exception: it is the program's clock at the time of
        // writing, not the crossing's own TimeStamp.
        row.set("SessionCode", context.model().SessionCode)
            .set("Number", crossing.Number)
            .set("TimeLine", crossing.TimeLine)
            .set("Source", crossing.Source)
            .set("ElapsedTime", qint64(crossing.ElapsedTime))
            .set("TOD", qint64(crossing.TOD))
            .set("TrackStatus", crossing.TrackStatus)
            .set("CrossingStatus", crossing.CrossingStatus)
            .set("Lap", crossing.Lap)
            .set("LeaderLap", decoded.leaderLap)
            .set("TimeStamp", ToDateTimeValue(context.clock().now()));
        // A failed insert costs only this log row. The message carries the row's own error if it
        // has one, otherwise "not written".
        if (log.insert(row) == DbTable::Failed)
            context.log().writeEvent(QStringLiteral("*** ERROR Posting LineCrossingLog Id=%1 (dropped): %2")
                                         .arg(id)
                                         .arg(row.isValid() ? QStringLiteral("not written") : row.error()));
    });
}

// Fills the row from the JSON, without the conversions made for the model: a "LapCount" of 0 is
// stored as 0, though the crossing has lap 1. Nothing is handed over until post() at the end, so
// an exception on the way skips it.
void BridgeCrossingRecords::storeRow(DbConnection &bridge, const TJsonObject &o, qint32 id)
{
    BridgeRow row(bridge, u"LineCrossing", u"Id", {id}, false);
    DbRow &r = row.row();
    double value = 0;
    bool flag = false;
    QString text;
    r.set("Id", id);
    setWholeNumber(r, o, "RunId", "RunId");
    if (TryGetString(o, "CarNo", text))
        r.set("CarNo", text);
    setWholeNumber(r, o, "ResultId", "ResultId");
    setWholeNumber(r, o, "LoopId", "LoopId");
    if (TryGetString(o, "ElapsedTime", text))
        r.set("ElapsedTime", text);
    setWholeNumber(r, o, "LineCrossingTimeTicks", "LineCrossingTimeTicks");
    setWholeNumber(r, o, "LineCrossingType", "LineCrossingType");
    setWholeNumber(r, o, "TrackState", "TrackState");
    if (TryGetBoolean(o, "IsInPit", flag))
        r.set("IsInPit", QVariant(flag));
    setWholeNumber(r, o, "TireType", "TireType");
    // The variable may still hold the "IsInPit" answer. Resetting it makes a record without
    // "Resend" store false.
    flag = false;
    TryGetBoolean(o, "Resend", flag);
    r.set("Resend", QVariant(flag));
    setWholeNumber(r, o, "LapCount", "LapCount");
    setWholeNumber(r, o, "LeaderLap", "LeaderLap");
    // "TrackState" stands in only when "FlagState" is missing; with both present, "FlagState"
    // wins.
    if (TryGetNumber(o, "FlagState", value) || TryGetNumber(o, "TrackState", value))
        r.set("FlagState", TruncOrMinusOne(value));
    const TJsonObject *inner = nullptr;
    if (TryGetObject(o, "Telemetry", inner)) {
        // The column name has a capital T in "OverTake", unlike the JSON member.
        setWholeNumber(r, *inner, "OvertakeRemaining", "OverTakeRemaining");
        setWholeNumber(r, *inner, "TireType", "TireType");
    }
    if (TryGetObject(o, "LiveGap", inner)) {
        // The gaps are stored in the units received, whereas DecodeLineCrossing() converts "Ahead"
        // to ticks.
        setWholeNumber(r, *inner, "Ahead", "LiveGapAhead");
        setWholeNumber(r, *inner, "Behind", "LiveGapBehind");
    }
    row.post();
}
