/*
 * Reads a final classification row into a record, and later copies that record to the car and the
 * Session table. Parsing changes neither model nor table; problems become warnings inside the
 * record. Applying first updates the car, then writes the table row from the updated car, so the
 * row also carries values the report does not have. The order of the numeric values is shared by
 * the Value enum and the parallel arrays in the parser, and they must be changed together.
 */
#include "interchange/csvimport/ResultRow.h"

#include "common/DateTimeValue.h"
#include "session/Classes.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <array>

namespace {

// The results system calls a car still in the race "Running"; the feed, and so every window, "Active". Any
// other comment (a retirement, say) stays the car's status, as the feed's own would.
QString carStatus(const QString &comment)
{
    return comment.compare(u"Running", Qt::CaseInsensitive) == 0 ? QStringLiteral("Active") : comment;
}

// Must run after the car has been updated: the record supplies only the number and the line for a
// warning, while the standings are taken from the car and the live session.
void writeStandings(const TCompetitorInfo &car, const ResultRecord &r, ImportTarget &target)
{
    // Without a database, or without a usable Session table, the step is skipped with no warning
    // and the model alone holds the result.
    if (!target.database)
        return;
    DbTable table = target.database->table(u"Session");
    if (!table.isValid() || !table.exists())
        return;
    const QString &code = LiveSessionInfo.SessionCode;
    DbRow row = table.row();
    row.set(u"SessionCode", code)
        .set(u"Number", r.number)
        .set(u"Rank", car.Rank)
        .set(u"Class", ClassNameOf(car.ClassNr))
        .set(u"Laps", car.Laps)
        .set(u"ElapsedTime", car.ElapsedTime)
        .set(u"TOD", car.ElapsedTime + LiveSessionInfo.StartTime)
        .set(u"LapTime", car.LapTime)
        .set(u"LapStatus", car.LapStatus)
        .set(u"FastTime", car.FastTime)
        .set(u"FastLap", car.FastLap)
        .set(u"OverallRank", car.OverallRank)
        .set(u"OverallBestTime", car.OverallBestTime)
        .set(u"Status", car.Status)
        .set(u"PitStops", car.PitStops)
        .set(u"LastPitLap", car.LastPitLap)
        .set(u"StartPosition", car.StartPosition)
        .set(u"LapsLed", car.LapsLed)
        .set(u"GreenFlagStops", car.GreenFlagStops)
        .set(u"PushToPass", car.PushToPass)
        .set(u"TimeStamp", NowDateTimeValue());
    // Session code and car number together identify the row. If the row itself is invalid its own
    // error explains the failure, otherwise the database's last one does.
    if (table.write(u"SessionCode;Number", {code, r.number}, row) == DbTable::Failed)
        target.warn(r.line, QStringLiteral("Session row not written: ") +
                                (row.isValid() ? target.database->lastError() : row.error()));
}

} // namespace

namespace ResultRow {

ResultRecord parse(const QString &line, int lineNumber, qint32 ticksPerMs)
{
    ResultRecord r;
    r.line = lineNumber;
    ReportRow row(line, lineNumber);
    // A blank row returns with empty still true, which keeps it out of the report's records.
    if (row.isEmpty())
        return r;
    r.empty = false;
    // Index 0 stays unused so that the indexes match the column numbers used in the warnings. A
    // short row leaves its missing columns empty, because next() gives an empty text past the end.
    std::array<QString, 18> f; // f[1]..f[17] as the report's columns
    for (int i = 1; i < int(f.size()); ++i)
        f[i] = row.next();
    r.number = f[2];
    r.lastName = f[3];
    r.firstName = f[4];
    r.make = f[5];
    r.gapToLeader = f[8];
    r.gapToPrevious = f[9];
    r.status = f[17];

    // On failure the target keeps its default of 0, and the returned flag tells that apart from a
    // 0 in the report.
    const auto integer = [&](int field, qint32 &value) {
        const std::optional<qint32> converted = ReportInteger(f[field]);
        if (converted)
            value = *converted;
        return bool(converted);
    };
    const auto time = [&](int field, qint64 &value) {
        const std::optional<qint64> converted = ReportTime(f[field], ticksPerMs);
        if (converted)
            value = *converted;
        return bool(converted);
    };
    // Every value is read; the row keeps those before the first that fails.
    const bool converted[] = {integer(6, r.startPosition), integer(1, r.rank),      integer(7, r.laps),
                              integer(10, r.bestLap),      time(11, r.bestLapTime), integer(14, r.pitStops),
                              integer(15, r.lastPitLap)};
    // The column numbers in the order of the Value enum, so fields[r.end] names the column that
    // failed.
    const int fields[] = {6, 1, 7, 10, 11, 14, 15};
    // If column 10 is empty, end stops at 3 (BestLap): start position, rank and laps are kept,
    // while best lap time, pit stops and last pit lap are ignored even if they converted.
    while (r.end < ResultRecord::ValueCount && converted[r.end])
        ++r.end;
    if (r.end < ResultRecord::ValueCount)
        r.warnings.append(
            {r.line,
             QStringLiteral("field %1 is no number: \"%2\"").arg(fields[r.end]).arg(f[fields[r.end]])});

    // A value no session can hold would stay in the model until Apply refuses the whole import: the row
    // is dropped instead.
    const qint64 values[] = {r.startPosition, r.rank,     r.laps,      r.bestLap,
                             r.bestLapTime,   r.pitStops, r.lastPitLap};
    // Same order as values; both bounds are inclusive, so 0 and the limit itself pass.
    const qint64 limits[] = {MaxImportPosition, MaxImportPosition, MaxImportLap, MaxImportLap,
                             MaxImportTime,     MaxImportLap,      MaxImportLap};
    // Only values before end are tested, since the later ones are not applied anyway.
    for (int v = 0; v < r.end; ++v) {
        if (values[v] >= 0 && values[v] <= limits[v])
            continue;
        r.dropped = true;
        r.warnings.append({r.line, QStringLiteral("field %1 out of range: \"%2\" (0..%3); row dropped")
                                       .arg(fields[v])
                                       .arg(f[fields[v]].left(40))
                                       .arg(limits[v])});
        // The first value out of range settles the row, so it gets one such warning, not one for
        // each bad value.
        break;
    }
    return r;
}

void apply(const ResultRecord &r, ImportTarget &target)
{
    if (r.empty || r.dropped)
        return;
    // Without a car nothing is written, neither to the model nor to the table.
    TCompetitorInfo *car = ImportCar(r.number, target, r.line);
    if (!car)
        return;
    // The names and the description are set even when no number converted; has() guards only the
    // numeric values.
    car->FirstName = r.firstName;
    car->LastName = r.lastName;
    car->CarDescription = r.make;

    using V = ResultRecord;
    // Each value is copied only if the row converted it, so a row that breaks off leaves the car's
    // earlier values in place instead of overwriting them with 0.
    if (r.has(V::StartPosition))
        car->StartPosition = r.startPosition;
    if (r.has(V::Rank))
        car->Rank = r.rank;
    if (r.has(V::Laps))
        car->Laps = r.laps;
    if (r.has(V::BestLap))
        car->FastLap = r.bestLap;
    if (r.has(V::BestLapTime)) {
        car->FastTime = r.bestLapTime;
        car->PrevBestTime = r.bestLapTime;
    }
    if (r.has(V::PitStops))
        car->PitStops = r.pitStops;
    if (r.has(V::LastPitLap))
        car->LastPitLap = r.lastPitLap;

    // Uses the car's own best lap number, which may be an earlier one if this row gave none. The
    // index test matters because the report can name a lap that the car's lap list does not hold.
    if (car->LapList.isValidIndex(car->FastLap))
        car->FastLapTimes = car->LapList[car->FastLap];
    car->GapToLeader = r.gapToLeader;
    car->GapToPrevious = r.gapToPrevious;
    car->Status = carStatus(r.status);
    // The row has no columns for these values, so they come from the car's lap with the number
    // Laps. If that lap is not in the list, the car keeps what it had.
    if (car->LapList.isValidIndex(car->Laps)) {
        const TLapTimes &last = car->LapList[car->Laps];
        car->LapTime = last.LapTime;
        car->ElapsedTime = last.ElapsedTime;
        car->LapStatus = last.LapStatus;
        car->TrackStatus = last.TrackStatus;
    }
    // Comes last so that the table row gets the lap values and the status set just above.
    writeStandings(*car, r, target);
}

} // namespace ResultRow
