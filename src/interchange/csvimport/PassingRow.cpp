/*
 * Turns one line of a crossing report into a record, then applies that record. parse() reads the
 * fields in column order and notes those that do not convert, without touching the live model.
 * apply() finds or adds the car, grows its lap and crossing lists as needed, fills in the crossing
 * and passes it to logCrossing(), which writes the matching table row when there is a database.
 */
#include "interchange/csvimport/PassingRow.h"

#include "common/DateTimeValue.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "session/TrackSettings.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

namespace {

std::optional<qint64> readTime(const QString &field, const char *column, PassingRecord &r, qint32 ticksPerMs)
{
    const std::optional<qint64> ticks = ReportTime(field, ticksPerMs);
    if (!ticks)
        r.warnings.append(
            {r.line, QStringLiteral("%1 is no time: \"%2\"").arg(QLatin1String(column), field)});
    return ticks;
}

void logCrossing(const PassingRecord &r, const TCrossingInfo &crossing, ImportTarget &target)
{
    // Without a database or without this table the crossing lives in the model alone.
    if (!target.database)
        return;
    DbTable table = target.database->table(u"LineCrossingLog");
    if (!table.isValid() || !table.exists())
        return;
    // The logged status follows from the timeline crossed, not from the row's pit field.
    const bool pitLine =
        r.timeline == PitInTimeline || r.timeline == PitOutTimeline || r.timeline == Track.PitControlLine;
    DbRow row = table.row(target.crossingColumns);
    // Both times come from the crossing, not the record, so a time that did not convert is logged
    // as the crossing already held it. The lap is set here because apply() returns earlier without
    // one.
    row.set(u"SessionCode", LiveSessionInfo.SessionCode)
        .set(u"Number", r.number)
        .set(u"Driver", QString(r.firstName + u' ' + r.lastName))
        .set(u"TimeLine", r.timeline)
        .set(u"Source", QStringLiteral("A"))
        .set(u"ElapsedTime", crossing.ElapsedTime)
        .set(u"TOD", crossing.TOD)
        .set(u"TrackStatus", r.flag)
        .set(u"CrossingStatus", pitLine ? QStringLiteral("P") : QStringLiteral("T"))
        .set(u"Lap", *r.lap)
        .set(u"TimeStamp", NowDateTimeValue());
    // A failed insert costs a warning only; the model keeps the crossing. The text comes from the
    // row when the row itself is invalid, otherwise from the database.
    if (table.insert(row) == DbTable::Failed)
        target.warn(r.line, QStringLiteral("LineCrossingLog row not written: ") +
                                (row.isValid() ? target.database->lastError() : row.error()));
}

} // namespace

namespace PassingRow {

PassingRecord parse(const QString &line, int lineNumber, qint32 ticksPerMs)
{
    PassingRecord r;
    r.line = lineNumber;
    ReportRow row(line, lineNumber);
    if (row.isEmpty())
        return r;
    r.empty = false;
    r.number = row.next();
    r.firstName = row.next();
    r.lastName = row.next();
    r.timeline = row.next();
    const QString timeOfDay = row.next();
    const QString elapsed = row.next();
    r.pit = row.next() == u"True";
    const QString lap = row.next();
    // Read and dropped so that the next call lands on the flag column.
    row.next(); // leader lap
    r.flag = ReportFlag(row.next());

    // A car with 0 completed laps is on lap 1, so a field of 7 is stored as 8.
    if (const std::optional<qint32> laps = ReportInteger(lap))
        r.lap = qint64(*laps) + 1;
    else
        r.warnings.append({r.line, QStringLiteral("Lap is no number: \"%1\"").arg(lap)});
    // The crossing takes its times in this order and stops at the first that fails.
    r.elapsed = readTime(elapsed, "ElapsedTime", r, ticksPerMs);
    // When the elapsed time fails, the time of day is not tried and gives no warning of its own.
    if (r.elapsed)
        r.timeOfDay = readTime(timeOfDay, "PassingTime", r, ticksPerMs);
    return r;
}

void apply(const PassingRecord &r, ImportTarget &target)
{
    if (r.empty)
        return;
    // The car is looked up before the lap is checked, so a row with an unreadable lap still adds
    // its car.
    TCompetitorInfo *car = ImportCar(r.number, target, r.line);
    if (!car || !r.lap)
        return;
    const int timeline = FindTimeLine(r.timeline);
    if (timeline < 0) {
        target.warn(r.line, QStringLiteral("unknown timeline \"%1\"").arg(r.timeline));
        return;
    }
    // The warning gives the number as the report had it: a field of 10000 becomes lap 10001, is
    // refused, and is reported as 10000.
    if (*r.lap < 0 || *r.lap > MaxImportLap) {
        target.warn(r.line, QStringLiteral("lap %1 out of range").arg(*r.lap - 1));
        return;
    }
    const int lapNumber = int(*r.lap);
    // Laps are indexed by their number, so lap 12 needs a length of 13.
    if (car->LapList.size() <= lapNumber)
        car->LapList.setLength(lapNumber + 1);
    TLapTimes &lap = car->LapList[lapNumber];
    if (lap.Crossings.size() <= timeline)
        lap.Crossings.setLength(timeline + 1);

    if (r.pit) {
        // Only ever moves forward, so a row of an earlier lap cannot lower it.
        if (car->LastPitLap < lapNumber)
            car->LastPitLap = lapNumber;
        // A lap counts one stop however many pit crossings it has.
        if (lap.LapStatus != u"P")
            ++car->PitStops;
        lap.LapStatus = QStringLiteral("P");
    }
    if (r.timeline == Track.ControlLine)
        lap.LapStatus = QStringLiteral("T");

    TCrossingInfo &crossing = lap.Crossings[timeline];
    // A missing time leaves the crossing's earlier value in place.
    if (r.elapsed)
        crossing.ElapsedTime = *r.elapsed;
    // Lap, flag and number are stored only together with a time of day; parse() sets that only
    // when the elapsed time converted too.
    if (r.timeOfDay) {
        crossing.TOD = *r.timeOfDay;
        crossing.Lap = lapNumber;
        crossing.TrackStatus = r.flag;
        crossing.Number = r.number;
    }
    logCrossing(r, crossing, target);
}

} // namespace PassingRow
