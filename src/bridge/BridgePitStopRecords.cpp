/*
 * Turns a pit stop record into a bridge database row and a change to the car's stop list. The
 * message thread decodes the JSON and, when it has a bridge connection, writes the row; it then
 * posts the stop to the installed handler. Both paths share one decoded stop, whose times are
 * already in ticks.
 */
#include "bridge/BridgePitStopRecords.h"

#include "bridge/BridgeDispatcher.h"
#include "bridge/BridgeRowAccess.h"
#include "bridge/PitLaneLists.h"
#include "bridge/RecordContext.h"
#include "bridge/RecordValues.h"
#include "bridge/json/JsonGetters.h"
#include "bridge/json/TJsonObject.h"
#include "common/NumberText.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <limits>

namespace {

constexpr qint64 MaxTicks = std::numeric_limits<qint32>::max();

// A time in `unitsPerSecond` as ticks; 0 unless it lies strictly between 0 and the 32-bit bound.
qint32 ticksOf(double value, double unitsPerSecond, int ticksPerMs)
{
    // With 10 ticks per millisecond, a stop time of 250 hundredths is 2.5 s and gives 25000 ticks.
    const qint64 ticks = TruncOrMinusOne(value * ticksPerMs * 1000.0 / unitsPerSecond);
    return ticks > 0 && ticks < MaxTicks ? qint32(ticks) : 0;
}

} // namespace

bool DecodePitStop(const TJsonObject &o, int ticksPerMs, TPitStop &stop)
{
    // The Id is the one required member; others that are missing or unusable leave the stop's
    // defaults in place.
    double value = 0;
    if (!TryGetNumber(o, "Id", value))
        return false;
    TryGetString(o, "CarNo", stop.Number);
    // "PitStopTime" counts hundredths of a second, "PitLaneTime" ten-thousandths.
    if (TryGetNumber(o, "PitStopTime", value) && TruncOrMinusOne(value) > 0 &&
        TruncOrMinusOne(value) < MaxTicks)
        stop.StopTime = ticksOf(double(TruncOrMinusOne(value)), 100.0, ticksPerMs);
    if (TryGetNumber(o, "PitLaneTime", value))
        stop.LaneTime = ticksOf(value, 10000.0, ticksPerMs);
    stop.Lap = int32Member(o, "Lap", stop.Lap);
    return true;
}

void UpdatePitStop(const TPitStop &pitstop)
{
    const qint32 index = FindCompetitor(pitstop.Number);
    // A car number not in the session or a negative lap leaves the model unchanged.
    if (!LiveCompetitors.isValidIndex(index) || pitstop.Lap < 0)
        return;
    TCompetitorInfo &car = LiveCompetitors[index];
    EnterPitStop(car.PitStopList, pitstop, PitLaneSectionName);
    UpdateLastPitLap(car);
}

void BridgePitStopRecords::install(BridgeDispatcher &dispatcher, Handler onPitStop)
{
    m_onPitStop = std::move(onPitStop);
    // The decoder keeps a pointer to this object, which must therefore outlive the dispatcher's
    // use of it.
    dispatcher.registerDecoder(
        u"PitStop", [this](RecordContext &context, QStringView json) { ProcessPitStop(context, json); });
}

void BridgePitStopRecords::ProcessPitStop(RecordContext &context, QStringView json)
{
    const JsonPtr root = context.parse(json);
    if (!root->IsObject())
        return;
    // The cast is valid only because IsObject was checked above.
    const auto &o = static_cast<const TJsonObject &>(*root);
    // A stop that cannot be read or written is dropped without a report.
    try {
        TPitStop stop;
        if (!DecodePitStop(o, context.model().TicksPerMs, stop))
            return;
        if (DbConnection *bridge = bridgeConnection(context)) {
            context.timedWrite([&] {
                double id = 0;
                TryGetNumber(o, "Id", id);
                BridgeRow row(*bridge, u"PitStop", u"Id", {TruncOrMinusOne(id)});
                row.row().set("Id", TruncOrMinusOne(id));
                double value = 0;
                if (TryGetNumber(o, "RunId", value))
                    row.row().set("RunId", TruncOrMinusOne(value));
                if (TryGetString(o, "CarNo", stop.Number))
                    row.row().set("CarNo", stop.Number);
                // Zero means no usable time, so the column is not set rather than filled with 0.
                if (stop.StopTime > 0)
                    row.row().set("PitStopTime", stop.StopTime);
                if (stop.LaneTime > 0)
                    row.row().set("PitLaneTime", stop.LaneTime);
                // Tests for the member itself, so a default lap is not written as if the record
                // had given it.
                if (o.GetMember("Lap"))
                    row.row().set("Lap", stop.Lap);
                row.post();
            });
        }
        // The step runs later, after this call has returned, so it holds its own copies of the
        // handler and the stop.
        if (m_onPitStop)
            context.post([handler = m_onPitStop, stop] {
                // The outer catch no longer covers the posted step, so the step stops its own
                // exceptions.
                try {
                    handler(stop);
                } catch (...) {
                }
            });
    } catch (...) {
    }
}
