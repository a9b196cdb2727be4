#include "storage/TrackSessionStore.h"

#include "common/AsciiCase.h"
#include "common/Units.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "session/TrackSettings.h"
#include "storage/DbConnection.h"
#include "storage/DbCursor.h"
#include "storage/DbTable.h"

#include <limits>
#include <optional>

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Replaces this session's section rows only: other sessions kept in the same file keep theirs.
void removeSessionSections(DbTable &sections, const QString &sessionCode)
{
    QList<qint64> rows;
    DbCursor cursor = sections.cursor();
    cursor.where(u"SessionCode", sessionCode);
    if (cursor.open()) {
        for (; !cursor.eof(); cursor.next())
            rows.append(cursor.idx());
    }
    cursor.close();
    for (qint64 idx : rows)
        sections.remove(idx);
}

double storedTrackLength(const QVariant &value)
{
    const double length = value.toDouble();
    return length > 100 ? length / 1000 : length;
}

// A LargeInt column read into a 32-bit field: a value that does not fit leaves the field as it is.
void readInt32(const DbRow &row, QStringView column, int32_t &field)
{
    const QVariant value = row.value(column);
    if (value.isNull())
        return;
    const qint64 number = value.toLongLong();
    if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max())
        field = int32_t(number);
}

void applySessionRow(const DbRow &row)
{
    const auto text = [&](QStringView column, QString &field) {
        const QVariant value = row.value(column);
        if (!value.isNull())
            field = value.toString();
    };
    text(u"TrackName", LiveSessionInfo.TrackName);
    text(u"TrackName", Track.TrackName);
    text(u"Venue", LiveSessionInfo.Venue);
    text(u"Venue", Track.Venue);
    text(u"SessionCode", Track.SessionCode);
    const QVariant length = row.value(u"TrackLength");
    if (!length.isNull()) {
        LiveSessionInfo.TrackLength = storedTrackLength(length);
        Track.TrackLength = LiveSessionInfo.TrackLength;
        // The metres of another track must not survive into this one's rebuild.
        Track.TrackLengthMetres = Track.TrackLength * MetresPerMile;
    }
    readInt32(row, u"PitLaps", LiveSessionInfo.PitLaps);
    readInt32(row, u"StartTime", LiveSessionInfo.StartTime);
    readInt32(row, u"StartDate", LiveSessionInfo.StartDate);
    const QVariant startDateTime = row.value(u"StartDateTime");
    if (!startDateTime.isNull())
        LiveSessionInfo.StartDateTime = startDateTime.toDouble();
    Track.Oval = Track.Oval || Track.Venue == QStringLiteral("O") || Track.Venue == QStringLiteral("I");
    readInt32(row, u"Sections", Track.Sections);
}

void deriveRestoredKind(int index)
{
    TSectionData &sec = Track.SectionList[index];
    const QString &name = sec.Name;
    const QString upper = toUpperAscii(name);
    if (name.startsWith(u'S') && upper != QStringLiteral("SPD") && upper != QStringLiteral("SPS") &&
        upper != QStringLiteral("STOPTIME")) {
        const bool logical =
            (name.size() == 2 && FindSection(name + u'A') >= 0 && FindSection(name + u'B') >= 0) ||
            name.contains(u'A') || name.size() == name.indexOf(u'B') + 2;
        sec.Type = logical ? QStringLiteral("L") : QStringLiteral("S");
        ++(logical ? Track.LSections : Track.SSections);
    } else if ((name.size() == 2 && (name.startsWith(u'T') || name.startsWith(u'P'))) ||
               name == QStringLiteral("TSF") || name == QStringLiteral("SFT") ||
               upper == QStringLiteral("SPD") || (name.size() == 3 && name.startsWith(u'P'))) {
        ++Track.SPSections;
        MarkSpeedTrap(Track, index);
    } else if (name.startsWith(u'I') && name != QStringLiteral("IL")) {
        sec.Type = QStringLiteral("I");
    }
    TSectionData &kind = Track.SectionList[index];
    if (kind.Type.isEmpty()) {
        kind.Type = QStringLiteral("L");
        ++Track.LSections;
    }
    if (kind.Name.contains(u'P') || kind.Start.contains(u'P') || kind.End.contains(u'P'))
        kind.Type += u'P';
}

// A line of the section at the distance the feed's timeline message gave it, which the rebuild keeps; the
// lines of the pit lane lie in the pit, as the rebuild marks the lines it adds.
void restoreLine(const TSectionData &sec, const QString &name, const QVariant &distance)
{
    if (name.isEmpty() || distance.isNull() || distance.toDouble() <= -1)
        return;
    const qsizetype before = Track.TimeLines.size();
    const int line = FindTimeLine(Track, name, true);
    if (line < 0)
        return;
    Track.TimeLines[line].LapDistance = distance.toDouble();
    if (Track.TimeLines.size() > before)
        Track.TimeLines[line].Pit = sec.Type == QStringLiteral("P");
}

void restoreSection(const DbRow &row)
{
    const QString name = row.value(u"Name").toString();
    int index = FindSection(name);
    if (index < 0) {
        Track.SectionList.append(TSectionData{});
        index = int(Track.SectionList.size()) - 1;
    }
    TSectionData &sec = Track.SectionList[index];
    sec.Name = name;
    sec.Length = row.value(u"Length").toDouble() / InchesPerMile;
    if (const QVariant start = row.value(u"Start"); !start.isNull())
        sec.Start = start.toString();
    if (const QVariant end = row.value(u"End"); !end.isNull())
        sec.End = end.toString();
    sec.LapDistance = -1;
    sec.StartDistance = -1;
    // The kind the track message gave; files written before it was kept work it out from the name.
    const QVariant type = row.value(u"Type");
    if (type.isNull() || type.toString().isEmpty()) {
        deriveRestoredKind(index);
    } else {
        sec.Type = type.toString();
        const QString upper = toUpperAscii(sec.Type);
        if (upper.contains(u'T'))
            MarkSpeedTrap(Track, index);
        ++(upper.contains(u'S') ? Track.SSections : Track.LSections);
    }
    const TSectionData &kept = Track.SectionList[index];
    restoreLine(kept, kept.Start, row.value(u"StartDistance"));
    restoreLine(kept, kept.End, row.value(u"EndDistance"));
}

// The distance of a line of the track as the timeline message placed it; NULL before one has (the rebuild's
// own guesses are made again by the rebuild after a restore).
void setDistance(DbRow &row, QStringView column, const QString &name)
{
    const int line = FindTimeLine(Track, name, false);
    if (Track.LastTimelineMessage.isEmpty() || line < 0 || Track.TimeLines[line].LapDistance <= -1)
        row.setNull(column);
    else
        row.set(column, Track.TimeLines[line].LapDistance);
}

// Every line of the track as the timeline message placed it, a line each: name, metres from the control line
// and "P" for a line of the pit lane, tab-separated. The section rows name only the lines that bound a
// section; the others (a turn's line, a trap's or the pit lane's own) are kept here. Empty before a timeline
// message has placed the lines.
QString timeLinesText()
{
    if (Track.LastTimelineMessage.isEmpty())
        return {};
    QStringList lines;
    for (const TTimeLine &line : Track.TimeLines) {
        if (line.Name.isEmpty() || line.Name.contains(u'\t') || line.Name.contains(u'\n'))
            continue;
        lines.append(line.Name + u'\t' + QString::number(line.LapDistance, 'g', 12) + u'\t' +
                     (line.Pit ? u'P' : u'T'));
    }
    return lines.join(u'\n');
}

// The lines kept by timeLinesText that no section row named, in place before the rebuild orders them.
void restoreTimeLines(const QVariant &text)
{
    if (text.isNull())
        return;
    for (const QString &entry : text.toString().split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = entry.split(u'\t');
        bool known = false;
        const double distance = fields.size() == 3 ? fields[1].toDouble(&known) : 0.0;
        // The blend lines are the rebuild's own, which adds them where they are missing.
        if (!known || fields[0].isEmpty() || fields[0] == BlendLine || fields[0] == BlendTrack ||
            FindTimeLine(Track, fields[0], false) >= 0)
            continue;
        const int line = FindTimeLine(Track, fields[0], true);
        if (line < 0)
            continue;
        Track.TimeLines[line].LapDistance = distance;
        Track.TimeLines[line].Pit = fields[2] == u"P";
    }
}

// The rebuild's own pit-stop section, also as the four letters that older files kept of its name.
bool isStopTime(const QString &name)
{
    const QString upper = toUpperAscii(name);
    return upper == QStringLiteral("STOPTIME") || upper == QStringLiteral("STOP");
}

QList<DbRow> sessionSectionRows(DbConnection &db, const QString &sessionCode)
{
    QList<DbRow> rows;
    DbCursor cursor = db.table(u"SectionInfo").cursor();
    // Older files written before sessions kept their own rows have them under no usable code.
    if (!sessionCode.isEmpty())
        cursor.where(u"SessionCode", sessionCode);
    if (cursor.open()) {
        for (; !cursor.eof(); cursor.next())
            rows.append(cursor.row());
    }
    return rows;
}

} // namespace

bool SaveTrackToSession(DbConnection &db, QString *error)
{
    const QString sessionCode = LiveSessionInfo.SessionCode;
    DbTable sessionInfo = db.table(u"SessionInfo");
    DbTable sections = db.table(u"SectionInfo");
    if (!sessionInfo.isValid() || !sections.isValid())
        return fail(error, QStringLiteral("Track not saved: the session database is not open"));

    std::optional<IniFile> definition;
    if (const QString fileName = TrackDefinitionFileName(); !fileName.isEmpty())
        definition.emplace(fileName, IniFile::Mode::InMemory);

    // All or nothing: a failure part-way leaves the session's rows as they were, and the track unsaved.
    Track.SavedToSession = false;
    DbSavepoint savepoint(db);
    if (!savepoint.isActive())
        return fail(error, QStringLiteral("Track not saved: ") + db.lastError());
    DbRow session = sessionInfo.row({{QStringLiteral("SessionCode"), sessionCode},
                                     {QStringLiteral("Venue"), Track.Venue},
                                     {QStringLiteral("TrackLength"), Track.TrackLength},
                                     {QStringLiteral("Sections"), Track.Sections},
                                     {QStringLiteral("TrackName"), Track.TrackName}});
    // A file from before the lines were kept has no column for them, and the row leaves them out.
    if (const QString lines = timeLinesText(); !lines.isEmpty())
        session.set(u"TimeLines", lines);
    const qint64 written = sessionInfo.write(u"SessionCode", {sessionCode}, session);
    if (written == DbTable::Failed)
        return fail(error, QStringLiteral("Track not saved to SessionInfo: ") + db.lastError());

    bool complete = true;
    removeSessionSections(sections, sessionCode);
    int id = 0;
    for (const TSectionData &sec : Track.SectionList) {
        // Every rebuild inserts STOPTIME anew; a stored one would come back as a section of its own.
        if (isStopTime(sec.Name))
            continue;
        if (definition)
            definition->writeString(QStringLiteral("Alias"), sec.Name, sec.Alias);
        DbRow values = sections.row({{QStringLiteral("SessionCode"), sessionCode},
                                     {QStringLiteral("ID"), id++},
                                     {QStringLiteral("Name"), sec.Name},
                                     {QStringLiteral("Length"), sec.Length * InchesPerMile},
                                     {QStringLiteral("Start"), sec.Start},
                                     {QStringLiteral("End"), sec.End}});
        // The section's kind and its lines' places, which no name tells; a file from before has no columns
        // for them, and the row leaves them out.
        values.set(u"Type", sec.Type);
        setDistance(values, u"StartDistance", sec.Start);
        setDistance(values, u"EndDistance", sec.End);
        const qint64 row = sections.insert(values);
        if (row == DbTable::Failed)
            return fail(error, QStringLiteral("Track not saved to SectionInfo: ") + db.lastError());
        // A section without both labels is incomplete: the next track update saves it again.
        if (sec.Start.isEmpty() || sec.End.isEmpty())
            complete = false;
    }
    if (!savepoint.release())
        return fail(error, QStringLiteral("Track not saved: ") + db.lastError());
    Track.SavedToSession = complete;
    if (definition && !definition->flush())
        return fail(error, QStringLiteral("Track definition file not written: ") + definition->errorString());
    return true;
}

void RestoreTrackFromSession(DbConnection &db, const DbRow &sessionRow)
{
    DbRow row = sessionRow;
    if (row.isNull() || row.table()->name.compare(QStringLiteral("SessionInfo"), Qt::CaseInsensitive) != 0) {
        DbCursor cursor = db.table(u"SessionInfo").cursor();
        row = cursor.open() && !cursor.eof() ? cursor.row() : DbRow{};
    }
    if (!row.isNull())
        applySessionRow(row);

    const QList<DbRow> rows = sessionSectionRows(db, Track.SessionCode);
    if (!rows.isEmpty()) {
        Track.LSections = 0;
        Track.SPSections = 0;
        Track.SSections = 0;
        Track.SectionList.clear();
        Track.TimeLines.clear();
        Track.LastTrackMessage.clear();
        Track.LastTimelineMessage.clear();
        int named = 0;
        for (const DbRow &section : rows) {
            const QVariant name = section.value(u"Name");
            if (name.isNull() || isStopTime(name.toString()))
                continue;
            restoreSection(section);
            ++named;
        }
        Track.Sections = named;
        if (!row.isNull())
            restoreTimeLines(row.value(u"TimeLines"));
        try {
            BuildTrackSections(Track);
        } catch (...) {
            // The sections read stay in place; the next track change rebuilds them.
        }
    }
    Track.SavedToSession = true;
}
