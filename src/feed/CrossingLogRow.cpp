/*
 * Turns a processed crossing into its in-memory record and a row of the LineCrossingLog table.
 * FillCrossingRecord completes the crossing's own record and sets the car's TimeToLine;
 * WriteLineCrossingRow reads both, so it has to run second. The gap fields are not filled here but
 * by UpdateGapOnTrack, and UpdateCarLineState copies the record into the car's lap list.
 */
#include "common/DateTimeValue.h"
#include "feed/LineCrossing.h"
#include "platform/TextLog.h"
#include "session/ModelSettings.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <cmath>

namespace {

// The lap the leader was on when the car crossed. A crossing of an earlier lap than the car's current one
// walks the lap order up to the first lap the leader had not yet completed at the crossing.
int leaderLapAt(const LineCrossing &crossing)
{
    if (crossing.elapsed >= crossing.car().ElapsedTime)
        return std::max(LiveSessionInfo.LeaderLap, crossing.workingLap);
    int lap = crossing.workingLap;
    // Slot 1 holds the lap's leader, whose time must be at least 1 to count. From lap 5, with
    // leader times 300000 for lap 5 and 360000 for lap 6, a crossing at 350000 passes lap 5 and
    // returns 6.
    while (lap >= 1 && lap < LapOrderTable.size() && LapOrderTable[lap].size() > 2 &&
           LapOrderTable[lap][1].ElapsedTime >= 1 && LapOrderTable[lap][1].ElapsedTime <= crossing.elapsed)
        ++lap;
    return lap;
}

} // namespace

void FillCrossingRecord(LineCrossing &crossing)
{
    TCompetitorInfo &c = crossing.car();
    const TSessionInfo &s = LiveSessionInfo;
    TCrossingInfo &record = crossing.crossing;
    record.Number = crossing.number;
    record.ElapsedTime = crossing.elapsed;
    // Without a positive elapsed time there is nothing to add to the start time, so the session's
    // current time of day stands in.
    record.TOD = crossing.elapsed >= 1 ? crossing.elapsed + s.StartTime + s.ElapsedOffset : s.TimeOfDayTicks;
    record.TrackStatus = crossing.flag;
    record.CrossingStatus = crossing.crossingStatus;
    record.Lap = crossing.workingLap;
    record.TimeLine = crossing.timeline;
    record.Source = crossing.source;
    record.OT_Remain = c.PushToPass;
    record.TimeStamp = CrossingTimeStamp(s, crossing.elapsed);
    // EndLapAtControlLine resets both sums to 0, so the values depend on whether it ran before.
    // The database row takes them unrounded.
    record.Brake = std::nearbyint(c.Telemetry.SectionBrake);
    record.Throttle = std::nearbyint(c.Telemetry.SectionThrottle);
    // Measured to the car's latest line: UpdateTimelineState leaves LastLineTime alone for a late
    // crossing.
    c.TimeToLine = c.LastLineTime - c.LapStartTime;
}

// Returns false only when the table is not valid; disabled writing and a refused row both return
// true.
bool WriteLineCrossingRow(TTimeGear &decoder, const LineCrossing &crossing)
{
    if (!WriteToDatabase)
        return true;
    DbTable table = decoder.sessionTable(u"LineCrossingLog");
    if (!table.isValid())
        return false;
    const TCompetitorInfo &c = crossing.car();
    const TTelemetryData &t = c.Telemetry;
    DbRow row = table.row(decoder.RowColumns.lineCrossingLog);
    // GapOnTrack and PriorCar come from the car, which keeps its earlier values at a pit-lane line
    // outside races, so they can differ from the record's.
    row.set(u"SessionCode", crossing.sessionCode)
        .set(u"Number", crossing.number)
        .set(u"TransponderID", crossing.transponder)
        .set(u"Driver", c.Driver)
        .set(u"TimeLine", crossing.timeline)
        .set(u"Source", crossing.source)
        .set(u"ElapsedTime", qint64(crossing.elapsed))
        .set(u"TOD", qint64(crossing.crossing.TOD))
        .set(u"TrackStatus", crossing.flag)
        .set(u"CrossingStatus", crossing.crossingStatus)
        .set(u"Lap", crossing.workingLap)
        .set(u"LeaderLap", leaderLapAt(crossing))
        .set(u"OT_Event", c.OT_Event)
        .set(u"OT_Remain", c.PushToPass)
        .set(u"GapOnTrack", c.GapOnTrack)
        .set(u"PriorCar", c.PriorCar)
        .set(u"TimeToLine", qint64(c.TimeToLine))
        .set(u"QTimeToLine", qint64(c.QTime + c.TimeToLine))
        .set(u"HeartRate", t.HeartRate)
        .set(u"RespRate", t.RespRate)
        .set(u"SkinTemp", t.SkinTemp)
        .set(u"Speed", t.Speed)
        .set(u"Brake", t.SectionBrake)
        .set(u"Throttle", t.SectionThrottle)
        .set(u"TimeStamp", NowDateTimeValue());
    // A refused row loses only itself: the crossing still moves the car.
    if (table.insert(row) == DbTable::Failed) {
        // An invalid row carries its own error; otherwise the database's last error explains the
        // refusal.
        const QString reason = row.isValid() ? decoder.Database->lastError() : row.error();
        LogFile().writeLine(QStringLiteral("$L: LineCrossingLog row of car %1 at %2 not written: %3")
                                .arg(crossing.number, crossing.timeline, reason));
    }
    return true;
}
