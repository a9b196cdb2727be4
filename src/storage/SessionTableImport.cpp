/*
 * Copies the live session from memory into the database in three steps: competitors, session
 * record, standings. Each step looks up its table, fills rows from the live model and writes them
 * under a key. The standings step also writes back into the live model, and it uses the running
 * order to turn lap gaps into numbers. A failed competitor or standings row throws and ends the
 * run, while a failed session record is logged and passed over.
 */
#include "storage/SessionTableImport.h"

#include "common/DateTimeValue.h"
#include "common/Saturate.h"
#include "common/TimeText.h"
#include "platform/TextLog.h"
#include "session/Classes.h"
#include "session/ModelGlobals.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

namespace {

// Carries the reason of a failed row from writeRow up to the handler in ImportSessionTables. The
// text is UTF-8 in both directions.
class ImportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

DbTable existingTable(DbConnection &database, QStringView name)
{
    // A missing table comes back as an invalid handle, so the callers need a single isValid test
    // to skip it.
    DbTable table = database.table(name);
    return table.isValid() && table.exists() ? table : DbTable();
}

void writeRow(DbTable &table, const QVariantList &key, const DbRow &row, DbConnection &database)
{
    // The key values must stand in the order of these field names: session code first, then car
    // number.
    if (table.write(u"SessionCode;Number", key, row) == DbTable::Failed) {
        // A row that is itself invalid carries its own error; only for a valid row does the reason
        // come from the database.
        const QString reason = row.isValid() ? database.lastError() : row.error();
        throw ImportError(QStringLiteral("%1 row: %2").arg(table.name(), reason).toStdString());
    }
}

// The class name of a valid class, otherwise the class number as text.
QString classText(const TCompetitorInfo &c)
{
    const QString name = ClassNameOf(c.ClassNr);
    return name.isEmpty() ? QString::number(c.ClassNr) : name;
}

QString fullName(const TCompetitorInfo &c)
{
    // Trimming drops the joining space when one of the names is empty.
    return QString(c.FirstName + u' ' + c.LastName).trimmed();
}

// gapOf fills at most one of the two; the other stays 0.
struct Gap
{
    int64_t time = 0;
    int32_t laps = 0;
};

// A gap text in laps ("2 Laps", "1L") counts the laps to the car in the given order slot; any other is a
// time, stored in ticks as the restore reads it, to the tick: whole milliseconds would drop a tenth.
Gap gapOf(const QString &text, int slot, const TCompetitorInfo &c)
{
    // With 10 ticks per millisecond, "1.2345" gives 1.2345 * 1000 * 10 = 12345 ticks. A TicksPerMs
    // below 1 counts as 1, since a factor of 0 would turn every time gap into 0.
    if (!text.contains(u'L'))
        return {SaturatingRound<int64_t>(TimeTextToSeconds(text) * 1000.0 *
                                         std::max(LiveSessionInfo.TicksPerMs, 1)),
                0};
    Gap gap;
    // The number in the text is not used: with the other car on 50 laps and this one on 48, the
    // gap is 2. A slot or competitor index outside its list leaves 0 laps.
    if (ResultsOrder.isValidIndex(slot) && LiveCompetitors.isValidIndex(ResultsOrder[slot].Index))
        gap.laps = LiveCompetitors[ResultsOrder[slot].Index].Laps - c.Laps;
    return gap;
}

int64_t overallBestTime(const TCompetitorInfo &c)
{
    // A time below 1 counts as not set and must not win the minimum: 0 and 905000 give 905000.
    // With neither set, the result is below 1 too.
    if (c.PrevBestTime < 1)
        return c.FastTime;
    if (c.FastTime < 1)
        return c.PrevBestTime;
    return std::min(c.PrevBestTime, c.FastTime);
}

void writeCompetitors(DbConnection &database)
{
    DbTable table = existingTable(database, u"Competitors");
    if (!table.isValid())
        return;
    const QString &code = LiveSessionInfo.SessionCode;
    for (const TCompetitorInfo &c : LiveCompetitors) {
        DbRow row = table.row();
        row.set(u"SessionCode", code)
            .set(u"Number", c.Number)
            .set(u"TransponderID", c.TransponderID)
            .set(u"ShortName", fullName(c))
            .set(u"StartPosition", qint64(c.StartPosition))
            .set(u"ClassNr", c.ClassNr)
            .set(u"Class", classText(c))
            .set(u"HomeTown", c.HomeTown)
            .set(u"Nation", c.Nation)
            .set(u"Sponsor", c.Sponsor)
            .set(u"Chassis", c.Chassis)
            .set(u"Engine", c.Engine)
            .set(u"Tires", c.Tires)
            .set(u"Points", c.Points)
            .set(u"PrevBestTime", qint64(c.PrevBestTime))
            .set(u"FullName", fullName(c))
            .set(u"TeamName", c.TeamName)
            .set(u"AbreviatedName", QStringLiteral(""))
            .set(u"QualifyingPosition", c.QualifyingPosition);
        writeRow(table, {code, c.Number}, row, database);
    }
}

void writeSessionInfo(DbConnection &database)
{
    DbTable table = existingTable(database, u"SessionInfo");
    if (!table.isValid())
        return;
    const TSessionInfo &s = LiveSessionInfo;
    DbRow row = table.row();
    row.set(u"SessionCode", s.SessionCode)
        .set(u"EventName", s.EventName)
        .set(u"EventShortName", s.EventName)
        .set(u"RunName", s.RunName)
        .set(u"Series", s.Series)
        .set(u"RunType", s.RunType)
        .set(u"StartTime", s.StartTime)
        .set(u"StartDateTime", s.StartDateTime)
        .set(u"QLaps", s.PitLaps)
        .set(u"PitLaps", s.PitLaps)
        .set(u"TrackName", Track.TrackName)
        .set(u"Venue", Track.Venue)
        .set(u"TrackLength", Track.TrackLength)
        .set(u"Sections", Track.Sections);
    // Set only where the table has this column.
    if (table.hasField(u"StartDate"))
        row.set(u"StartDate", s.StartDate);
    // Logged rather than thrown, so the standings are still written and the import can still
    // return true.
    if (table.write(u"SessionCode", {s.SessionCode}, row) == DbTable::Failed)
        LogFile().writeError(QStringLiteral("ImportSessionTables"),
                             QStringLiteral("SessionInfo row: ") +
                                 (row.isValid() ? database.lastError() : row.error()));
}

void writeStandings(DbConnection &database)
{
    DbTable table = existingTable(database, u"Session");
    if (!table.isValid())
        return;
    const QString &code = LiveSessionInfo.SessionCode;
    // The reference is not const because the loop changes TrackStatus and OverallBestTime in the
    // live model itself.
    for (TCompetitorInfo &c : LiveCompetitors) {
        // Skipped before anything is changed, so these cars keep their live values. A rank of at
        // least 1 also keeps the slot Rank - 1 below from going negative.
        if (c.Number.isEmpty() || c.Rank <= 0)
            continue;
        if (c.TrackStatus.isEmpty())
            c.TrackStatus = LiveSessionInfo.TrackStatus;
        c.OverallBestTime = overallBestTime(c);
        // Slot 1 is the leader and slot Rank - 1 the car ahead: a car ranked 5 is measured against
        // slots 1 and 4.
        const Gap leader = gapOf(c.GapToLeader, 1, c);
        const Gap previous = gapOf(c.GapToPrevious, c.Rank - 1, c);
        DbRow row = table.row();
        row.set(u"SessionCode", code)
            .set(u"Number", c.Number)
            .set(u"TransponderID", c.TransponderID)
            .set(u"Class", classText(c))
            .set(u"Laps", c.Laps)
            .set(u"Rank", c.Rank)
            .set(u"ElapsedTime", qint64(c.ElapsedTime))
            .set(u"LapTime", qint64(c.LapTime))
            .set(u"FastTime", qint64(c.FastTime))
            .set(u"LapStatus", c.LapStatus)
            .set(u"FastLap", c.FastLap)
            .set(u"TimeBLeader", qint64(leader.time))
            .set(u"LapsBLeader", leader.laps)
            .set(u"TimeBPrec", qint64(previous.time))
            .set(u"LapsBPrec", previous.laps)
            .set(u"OverallRank", c.OverallRank)
            .set(u"OverallBestTime", qint64(c.OverallBestTime))
            .set(u"Status", c.Status)
            .set(u"PitStops", qint64(c.PitStops))
            .set(u"LastPitLap", qint64(c.LastPitLap))
            .set(u"StartPosition", qint64(c.StartPosition))
            .set(u"LapsLed", qint64(c.LapsLed))
            .set(u"PushToPass", c.PushToPass)
            .set(u"TireType", c.TireType)
            .set(u"TimeStamp", NowDateTimeValue());
        // Only the first character is stored; the field stays unset when neither the car nor the
        // session has a status.
        if (!c.TrackStatus.isEmpty())
            row.set(u"TrackStatus", c.TrackStatus.left(1));
        // As the live standings: the leader's lap only from a lap record the car has.
        if (c.LapList.isValidIndex(c.Laps))
            row.set(u"LeaderLap", c.LapList[c.Laps].LeaderLap);
        writeRow(table, {code, c.Number}, row, database);
    }
}

} // namespace

bool ImportSessionTables(DbConnection &database, QString *error)
{
    // Nothing to write counts as success, and error is left untouched.
    if (LiveCompetitors.isEmpty() || !database.isOpen())
        return true;
    // Declared outside the try, so the pass is still open while the handler runs and ends on
    // return, after success and failure alike.
    DbPass pass(database);
    try {
        writeCompetitors(database);
        writeSessionInfo(database);
        writeStandings(database);
        return true;
    } catch (const std::exception &e) {
        const QString reason = QString::fromUtf8(e.what());
        LogFile().writeError(QStringLiteral("ImportSessionTables"), reason);
        if (error)
            *error = reason;
    }
    return false;
}
