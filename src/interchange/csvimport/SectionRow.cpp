/*
 * Turns one row of a timing report into a SectionRecord and then books that record into the live
 * car, track and session data. parse fills the record, with its warnings and error text, and
 * leaves the shared session data alone; apply works from the record and writes LiveSessionInfo,
 * Track, TheoreticalBestLap and the car. A full-lap row goes to applyFullLap and a row of a known
 * section to applySection, while an unknown section is added to the track. Row order therefore
 * matters: a section has to be defined by one row before a later one can time it.
 */
#include "interchange/csvimport/SectionRow.h"

#include "common/DateTimeValue.h"
#include "interchange/csvimport/DefineSection.h"
#include "session/Classes.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <algorithm>
#include <array>

namespace {

// Compared with itemCount, which also splits at blanks, and not with the number of comma-separated
// fields.
constexpr int LongLayoutItems = 18;

// Everything up to and including the space counts, so tabs and line-end characters do too; a
// no-break space does not.
bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

// The field's text in the warning, cut so that a hostile row cannot make one warning megabytes long.
QString shown(const QString &field)
{
    constexpr qsizetype Longest = 40;
    return field.size() <= Longest ? field : field.left(Longest) + QStringLiteral("...");
}

// Converts one time field. On failure the warning goes into the record itself, and the empty
// result tells parse to read no further times, so a row reports at most one bad time.
std::optional<qint64> readTime(const QString &field, const char *name, SectionRecord &r, qint32 ticksPerMs)
{
    const std::optional<qint64> ticks = ReportTime(field, ticksPerMs);
    if (!ticks)
        r.warnings.append(
            {r.line, QStringLiteral("Error processing %1:<%2>").arg(QLatin1String(name), shown(field))});
    return ticks;
}

// Elapsed time of a time of day; before the session's start time is known the time of day stands for it.
qint64 sinceStart(qint64 timeOfDay)
{
    // With a start time of 1000 a time of day of 1500 gives 500; with a start time of 0 it stays
    // 1500.
    return LiveSessionInfo.StartTime < 1 ? timeOfDay : timeOfDay - LiveSessionInfo.StartTime;
}

void applySession(const SectionRecord &r)
{
    LiveSessionInfo.EventName = r.eventName;
    // The event's name becomes Track.TrackName and the track's name becomes Track.Venue, so
    // TrackName means different things in the two structures.
    Track.TrackName = r.eventName;
    LiveSessionInfo.TrackName = r.trackName;
    Track.Venue = r.trackName;
    LiveSessionInfo.RunName = r.runName;
    // A row without a run type still renames the event, track and run but keeps the earlier run
    // type and session code. apply ends such a row right after this call.
    if (r.runType.isEmpty())
        return;
    LiveSessionInfo.RunType = r.runType;
    // The run type doubles as the session code, which logLap and logSection store with their rows.
    LiveSessionInfo.SessionCode = r.runType;
}

// Without a database, or without the table in it, the lap is booked in memory only and nothing is
// reported. applyFullLap calls this last, so FastTime and FastLap already take this lap into
// account.
void logLap(const SectionRecord &r, const TCompetitorInfo &car, const TLapTimes &lap, ImportTarget &target)
{
    if (!target.database)
        return;
    DbTable table = target.database->table(u"SessionLog");
    if (!table.isValid() || !table.exists())
        return;
    DbRow row = table.row(target.sessionLogColumns);
    row.set(u"SessionCode", LiveSessionInfo.SessionCode)
        .set(u"Number", r.number)
        .set(u"Driver", lap.Driver)
        .set(u"Class", ClassNameOf(car.ClassNr))
        .set(u"Laps", r.lap)
        .set(u"ElapsedTime", lap.ElapsedTime);
    // The column is left unset for other statuses. A "P" can come from bookPitStop when the
    // pit-lane row of this lap was applied earlier.
    if (lap.LapStatus == u"P" || lap.LapStatus == u"T")
        row.set(u"LapStatus", lap.LapStatus);
    row.set(u"TOD", r.exitTime)
        .set(u"LapTime", r.sectionTime)
        .set(u"FastTime", car.FastTime)
        .set(u"FastLap", car.FastLap)
        .set(u"TrackStatus", r.flag)
        .set(u"TimeStamp", NowDateTimeValue());
    // A row that is itself invalid carries its own error text; otherwise the reason is the
    // database's. This calls fail, where logSection only warns.
    if (table.insert(row) == DbTable::Failed)
        target.fail(r.line, QStringLiteral("SessionLog row not written: ") +
                                (row.isValid() ? target.database->lastError() : row.error()));
}

// Books a completed lap: the track's length, the lap's entry, the car's latest values, its best
// lap and the log row. The lap list must already reach r.lap, which apply sees to.
void applyFullLap(const SectionRecord &r, TCompetitorInfo &car, ImportTarget &target)
{
    // The short layout's length only stands in for a length the track does not know.
    if (r.lengthMiles && (r.longLayout || Track.TrackLength <= 0)) {
        Track.TrackLength = *r.lengthMiles;
        LiveSessionInfo.TrackLength = *r.lengthMiles;
    }
    // Only the fields below are overwritten, so section times and a pit status that earlier rows
    // booked for this lap stay.
    TLapTimes &lap = car.LapList[r.lap];
    lap.LapTime = r.sectionTime;
    lap.Lap = r.lap;
    lap.ElapsedTime = sinceStart(r.exitTime);
    lap.TOD = r.exitTime;
    lap.TrackStatus = r.flag;
    // The long layout gives no first name, so the joined text would begin with a blank; trimming
    // removes it.
    lap.Driver = QString(r.firstName + u' ' + r.lastName).trimmed();

    // Laps the lap list already held (a Passings report made them) take the latest-lap values here.
    if (car.Laps < r.lap) {
        car.Laps = r.lap;
        car.LapTime = r.sectionTime;
        car.ElapsedTime = sinceStart(r.exitTime);
        car.TOD = r.exitTime;
        car.TrackStatus = r.flag;
    }
    // A lap without a time is no best lap, however it compares.
    if (r.sectionTime > 0 && (car.FastTime < 1 || r.sectionTime < car.FastTime) && r.flag.toUpper() == u"G") {
        // Only a lap under flag "G" gets here. A FastTime below 1 means no best yet, and an equal
        // time keeps the earlier lap: against a best of 90000, 89999 replaces it and 90000 does
        // not.
        car.FastLap = r.lap;
        car.FastTime = r.sectionTime;
        car.FastLapTimes = lap;
    }
    logLap(r, car, lap, target);
}

void bookPitStop(const SectionRecord &r, TCompetitorInfo &car)
{
    // The pit lane is passed in the lap before the one its row names when the pit lane ends at a line of
    // its own.
    const int pitLap = Track.PitControlLine != Track.ControlLine ? r.lap - 1 : r.lap;
    TLapTimes &lap = car.LapList[pitLap];
    lap.LapStatus = QStringLiteral("P");
    lap.StintFuel = 0;
    // One stop per lap: a repeated row sets the lap's status and fuel again but leaves the listed
    // stop as it is.
    for (const TSectionTimes &stop : car.PitStopList)
        if (stop.Lap == pitLap)
            return;
    TSectionTimes stop;
    stop.Lap = pitLap;
    stop.Section = r.shortName;
    stop.SectionTime = r.sectionTime;
    stop.ElapsedTime = sinceStart(r.exitTime);
    stop.TOD = r.exitTime;
    stop.StartTime = sinceStart(r.entryTime);
    stop.EndTime = sinceStart(r.exitTime);
    stop.Status = QStringLiteral("P");
    stop.TrackStatus = r.flag;
    car.PitStopList.append(stop);
}

// Keeps the car's best time for the section and passes an improvement on to the session's best. It
// indexes both section lists unchecked, so the caller must have grown them past this section.
void offerBest(const SectionRecord &r, TCompetitorInfo &car, int section)
{
    TSectionTimes &best = car.BestSections.Sections[section];
    // A stored time of 0 means no best yet. Against a best of 30000, a time of 29500 replaces it,
    // while 30000 or 0 changes nothing and ends the call before the session's best is looked at.
    if (best.SectionTime != 0 && !(r.sectionTime > 0 && r.sectionTime < best.SectionTime))
        return;
    best.SectionTime = r.sectionTime;
    best.Lap = r.lap;
    best.Section = r.shortName;
    best.ElapsedTime = sinceStart(r.exitTime);
    best.TOD = r.exitTime;
    best.StartTime = r.entryTime;
    best.EndTime = r.exitTime;
    best.TrackStatus = r.flag;

    // The session's best changes only with a car's own.
    TSectionTimes &session = TheoreticalBestLap.Sections[section];
    if (session.SectionTime == 0 || session.SectionTime > r.sectionTime) {
        session = best;
        // In the session's entry Section holds the car's number, where a car's own entry holds the
        // section's short name.
        session.Section = r.number;
    }
}

void logSection(const SectionRecord &r, const TSectionTimes &entry, bool pitLane, const TLapTimes &lap,
                ImportTarget &target)
{
    if (!target.database)
        return;
    DbTable table = target.database->table(u"SectionLog");
    if (!table.isValid() || !table.exists())
        return;
    DbRow row = table.row(target.sectionLogColumns);
    // Status carries the status of the whole lap, while LapStatus tells what this section was: "P"
    // for the pit lane, "T" for the others.
    row.set(u"SessionCode", LiveSessionInfo.SessionCode)
        .set(u"Number", r.number)
        .set(u"Section", r.shortName)
        .set(u"ElapsedTime", entry.ElapsedTime)
        .set(u"TOD", r.exitTime)
        .set(u"SectionTime", r.sectionTime)
        .set(u"Lap", r.lap)
        .set(u"Status", lap.LapStatus)
        .set(u"TrackStatus", r.flag)
        .set(u"LapStatus", pitLane ? QStringLiteral("P") : QStringLiteral("T"));
    // A section time lost from the table is told, though the pass goes on without it.
    if (table.insert(row) == DbTable::Failed)
        target.warn(r.line, QStringLiteral("SectionLog row not written: ") +
                                (row.isValid() ? target.database->lastError() : row.error()));
}

void applySection(const SectionRecord &r, TCompetitorInfo &car, int section, ImportTarget &target)
{
    // Checked before the lists are sized, so no row can make them longer than MaxImportSections.
    if (section >= MaxImportSections) {
        target.warn(r.line, QStringLiteral("section %1 beyond the sections a lap can hold").arg(r.shortName));
        return;
    }
    TLapTimes &lap = car.LapList[r.lap];
    // The list only grows, so times already booked for other sections stay: section 6 in a list of
    // 4 makes it 7 long.
    if (lap.Sections.size() <= section)
        lap.Sections.setLength(section + 1);
    if (car.BestSections.Sections.size() <= section)
        car.BestSections.Sections.setLength(section + 1);

    TSectionTimes &entry = lap.Sections[section];
    entry.Lap = r.lap;
    entry.Section = r.shortName;
    entry.SectionTime = r.sectionTime;
    entry.ElapsedTime = sinceStart(r.exitTime);
    entry.TOD = r.exitTime;
    entry.StartTime = r.entryTime;
    entry.EndTime = sinceStart(r.exitTime);
    entry.TrackStatus = r.flag;
    entry.GapOnTrack = -1;

    const bool pitLane = r.shortName == PitLaneSectionName && r.lap > 0;
    // The flag's first letter decides, so a row under "U" books no stop. The empty test has to
    // come first, since an empty string has no front character.
    if (pitLane && !r.flag.isEmpty() && QStringView(u"GRY").contains(r.flag.front()))
        bookPitStop(r, car);

    // offerBest indexes this list, so it must be long enough before the call below.
    if (TheoreticalBestLap.Sections.size() <= section)
        TheoreticalBestLap.Sections.setLength(section + 1);
    offerBest(r, car, section);
    // Comes after bookPitStop so that a "P" just set on this same lap is already in the logged
    // status.
    logSection(r, entry, pitLane, car.LapList[r.lap], target);
}

} // namespace

namespace SectionRow {

// Counts in one pass, without building the items. The text a b,"c ""d""", gives 4: a, b, the
// quoted text, and the empty item after the last comma.
int itemCount(QStringView line)
{
    int items = 0;
    qsizetype i = 0;
    const qsizetype n = line.size();
    const auto skipBlanks = [&] {
        while (i < n && isBlankOrControl(line[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        if (line[i] == u'"') {
            // A doubled quote stands for one inside the text; the text ends at the next single one.
            for (++i; i < n; ++i) {
                if (line[i] != u'"')
                    continue;
                if (i + 1 < n && line[i + 1] == u'"')
                    ++i;
                else
                    break;
            }
            // Steps over the closing quote. An unclosed text has run to the end of the line and
            // still counts as one item.
            if (i < n)
                ++i;
        } else {
            // At a comma this reads nothing yet one item is counted, so a,,b has 3. The comma
            // itself is consumed below, which keeps the loop moving.
            while (i < n && line[i] != u',' && !isBlankOrControl(line[i]))
                ++i;
        }
        ++items;
        skipBlanks();
        if (i < n && line[i] == u',') {
            if (i + 1 == n)
                ++items; // a comma at the end leaves an empty item after it
            ++i;
            skipBlanks();
        }
    }
    return items;
}

// Works in stages and returns at the first one that fails, so empty, timed and fileError tell how
// far the row got. An untimed record can still hold session names, a car number and a team, and
// apply uses those.
SectionRecord parse(const QString &line, int lineNumber, qint32 ticksPerMs)
{
    SectionRecord r;
    r.line = lineNumber;
    ReportRow row(line, lineNumber);
    if (row.isEmpty())
        return r;
    r.empty = false;
    r.longLayout = itemCount(line) >= LongLayoutItems;

    QString lap, sectionTime, entryTime, exitTime, flag, length, speed;
    if (r.longLayout) {
        std::array<QString, 22> f; // f[1]..f[21] as the layout's fields
        for (int i = 1; i < int(f.size()); ++i)
            f[i] = row.next();
        r.eventName = f[1];
        r.trackName = f[2];
        r.runName = f[3];
        r.runType = f[5];
        r.number = f[6];
        r.lastName = f[7];
        r.teamName = f[8];
        r.make = f[9];
        r.shortName = f[10];
        r.sectionName = f[11];
        length = f[12];
        sectionTime = f[13];
        entryTime = f[15];
        exitTime = f[16];
        lap = f[19];
        flag = f[21];
        // Neither a warning nor an error: the names read so far are all that apply takes from such
        // a row.
        if (r.runType.isEmpty())
            return r;
    } else {
        std::array<QString, 16> f; // f[1]..f[15] as the header's columns
        for (int i = 1; i < int(f.size()); ++i)
            f[i] = row.next();
        r.number = f[1];
        r.firstName = f[2];
        r.lastName = f[3];
        r.sectionName = f[4];
        r.shortName = f[5];
        sectionTime = f[6];
        speed = f[7];
        entryTime = f[8];
        exitTime = f[9];
        lap = f[10];
        flag = f[14];
    }
    if (r.number.isEmpty()) {
        r.warnings.append({r.line, QStringLiteral("Error processing line")});
        return r;
    }
    r.flag = ReportFlag(flag);

    // Each value in turn; the first that does not convert ends the row.
    const std::optional<qint32> reported = ReportInteger(lap);
    if (!reported) {
        r.warnings.append({r.line, QStringLiteral("Error processing Lap:<%1>").arg(shown(lap))});
        return r;
    }
    // A reported lap 4 books lap 5, or lap 4 under "U", so the flag has to be converted before
    // this line. Widening to 64 bits first keeps the largest 32-bit value from overflowing; apply
    // checks the range.
    r.lap = r.flag == u"U" ? qint64(*reported) : qint64(*reported) + 1;
    const std::optional<qint64> section = readTime(sectionTime, "Section Time", r, ticksPerMs);
    const std::optional<qint64> entry =
        section ? readTime(entryTime, "Entry Time", r, ticksPerMs) : std::nullopt;
    const std::optional<qint64> exit = entry ? readTime(exitTime, "Exit Time", r, ticksPerMs) : std::nullopt;
    if (!exit)
        return r;
    r.sectionTime = *section;
    r.entryTime = *entry;
    r.exitTime = *exit;
    r.timed = true;

    r.lengthMiles = ReportDecimal(length);
    // Only a full-lap row sets the track's length, so only there does unreadable text reject the
    // file. An empty length is accepted, and on other rows an unreadable one just leaves
    // lengthMiles unset.
    if (r.longLayout && r.fullLap() && !length.isEmpty() && !r.lengthMiles)
        r.fileError = QStringLiteral("line %1: the track length \"%2\" is no number")
                          .arg(lineNumber)
                          .arg(shown(length));
    // The short layout names no length, but its speed over its time gives it: the track and its lines get
    // their distances as a track message gives them.
    if (!r.longLayout) {
        // The section time is read again, now as plain decimal seconds. At 120 mph for 30 seconds
        // the length is 120 * 30 / 3600 = 1 mile.
        const std::optional<double> mph = ReportDecimal(speed);
        const std::optional<double> seconds = ReportDecimal(sectionTime);
        if (mph && seconds && *mph > 0 && *seconds > 0)
            r.lengthMiles = *mph * *seconds / 3600.0;
    }
    return r;
}

// Applies a row as far as parse understood it: session names first, then the car, then the times.
// A record with a file error changes nothing.
void apply(const SectionRecord &r, ImportTarget &target)
{
    if (r.empty || !r.fileError.isEmpty())
        return;
    if (r.longLayout) {
        applySession(r);
        if (r.runType.isEmpty())
            return;
    }
    TCompetitorInfo *car = ImportCar(r.number, target, r.line);
    if (!car)
        return;
    if (r.longLayout) {
        car->TeamName = r.teamName;
        car->CarDescription = r.make;
    }
    // The car's team and make are already updated by now, even when the lap or a time did not
    // convert.
    if (!r.timed)
        return;
    // Must come before the lap is used as an index or a list size. A reported lap of -2 arrives
    // here as -1, for example.
    if (r.lap < 0 || r.lap > MaxImportLap) {
        target.warn(r.line, QStringLiteral("lap %1 out of range").arg(r.lap));
        return;
    }
    // The lap number is the index, so lap 7 in a list of 5 makes it 8 long, 0 to 7. applyFullLap,
    // applySection and bookPitStop rely on this and do not check the list again.
    if (car->LapList.size() <= r.lap) {
        car->LapList.setLength(r.lap + 1);
        car->Laps = r.lap;
    }
    if (r.fullLap()) {
        applyFullLap(r, *car, target);
        return;
    }
    const int section = FindSection(r.shortName);
    if (section >= 0) {
        applySection(r, *car, section, target);
        return;
    }
    // The row that defines a section does not time it: its lap and times are not booked. Without a
    // known length the section is added with 0.
    if (!DefineSection(Track, r.shortName, r.sectionName, r.lengthMiles.value_or(0.0)))
        target.warn(r.line, QStringLiteral("section %1 not added: the track holds as many sections and "
                                           "timelines as it can")
                                .arg(shown(r.shortName)));
}

} // namespace SectionRow
