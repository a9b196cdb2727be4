/*
 * Keeps a telemetry sample with the lap in progress and as a row of the Telemetry table. Both
 * functions read the car's current Telemetry, so ProcessTelemetry must apply the message's values
 * first. Failures are noted through the message's fail, which lets the handling go on and turns
 * the final result into a failure.
 */
#include "feed/FeedText.h"
#include "feed/TelemetryMessage.h"
#include "session/TelemetryObj.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <new>

void AppendLapSample(TelemetryMessage &m)
{
    TCompetitorInfo &c = m.car();
    // A car without a lap entry at CrossingLap has nothing to attach the sample to; this is no
    // error.
    if (!c.LapList.isValidIndex(c.CrossingLap))
        return;
    try {
        // Built before the list is created, so running out of memory here leaves the car's lap
        // data unchanged.
        std::unique_ptr<TTelemetryObj> sample = TTelemetryObj::fromSample(c.Telemetry, c.CrossingLap);
        if (!c.LapTelemetry)
            c.LapTelemetry = std::make_shared<TTelemetryList>();
        c.LapTelemetry->push_back(std::move(sample));
    } catch (const std::bad_alloc &) {
        // Caught here so that ProcessTelemetry can still write the row and the log.
        m.fail("sample of car", m.field[1], "could not be kept with its lap");
    }
}

bool WriteTelemetryRow(TTimeGear &decoder, TelemetryMessage &m)
{
    DbTable table = decoder.sessionTable(u"Telemetry");
    // Without a valid table there is nothing to write, which counts as success.
    if (!table.isValid())
        return true;
    const TCompetitorInfo &c = m.car();
    const TTelemetryData &t = c.Telemetry;
    DbRow row = table.row(decoder.RowColumns.telemetry);
    row.set(u"Car", fromFeedText(m.field[1]))
        .set(u"TOD", t.TOD)
        .set(u"Distance", t.Distance)
        .set(u"Speed", t.Speed)
        .set(u"rpm", t.RPM)
        .set(u"gear", t.Gear)
        .set(u"brake", t.Brake)
        .set(u"throttle", t.Throttle)
        .set(u"steering", t.Steering)
        .set(u"FLP", t.FLP)
        .set(u"FLT", t.FLT)
        .set(u"FRP", t.FRP)
        .set(u"FRT", t.FRT)
        .set(u"RLP", t.RLP)
        .set(u"RLT", t.RLT)
        .set(u"RRP", t.RRP)
        .set(u"RRT", t.RRT)
        .set(u"LongAcc", t.LongAcc)
        .set(u"LatAcc", t.LatAcc)
        .set(u"VertAcc", t.VertAcc)
        .set(u"FrontP", t.FrontP)
        .set(u"FuelUsed", t.FuelUsed)
        .set(u"SensorIdLF", t.SensorIdLF)
        .set(u"SensorIdLR", t.SensorIdLR)
        .set(u"SensorIdRF", t.SensorIdRF)
        .set(u"SensorIdRR", t.SensorIdRR)
        .set(u"sc1", t.sc1)
        .set(u"serverstatus", t.ServerStatus)
        .set(u"FNF", t.FNF)
        .set(u"GPSAltitude", t.GPSAltitude)
        .set(u"GPSLatitude", t.GPSLatitude)
        .set(u"GPSLongitude", t.GPSLongitude)
        .set(u"tyretype", t.TyreType)
        .set(u"OT_Event", t.OT_Event)
        .set(u"OT_Remain", t.OT_Remain)
        .set(u"OT_Status", t.OT_Status ? -1 : 0) // a Boolean stored as readers of this column expect it
        .set(u"Lap", c.CrossingLap)
        .set(u"LastLine", t.LastLine)
        .set(u"Flag", LiveSessionInfo.TrackStatus);
    if (table.insert(row) != DbTable::Failed)
        return true;
    // An invalid row explains itself; otherwise the database has the reason. This note replaces
    // one left by AppendLapSample.
    m.fail("Telemetry row of car", m.field[1],
           qPrintable(QStringLiteral("not written: ") +
                      (row.isValid() ? decoder.Database->lastError() : row.error())));
    return false;
}
