/*
 * Turns the bridge's run, solution, loop, segment, section and sequence rows into a track model
 * and installs it in the global Track when it differs. UpdateTrack works on its own copy and
 * resolves ids in steps: the run gives the event and solution, the event gives the track, and
 * these select the remaining rows. Timelines are filled before the control lines are known and
 * then shifted to the start/finish loop; sections follow, and the comparison comes last. Ids and
 * track length found on the way are stored at once, even when no track is installed.
 */
#include "bridge/BridgeTrackBuild.h"

#include "bridge/BridgeState.h"
#include "common/Units.h"
#include "feed/TrackDefinitionServices.h"
#include "session/ModelGlobals.h"
#include "session/TrackModel.h"
#include "storage/DbConnection.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace {

using Rows = QList<QSqlRecord>;

// The rows of a bridge table: `where` with its bound values, in the given order.
Rows select(DbConnection &display, QStringView table, const QString &where, const QVariantList &values,
            const QString &order = {})
{
    // The condition and order become part of the SQL text, so callers pass fixed strings there and
    // hand over ids as bound values. Failure to prepare or run throws, so an empty result means
    // that no row matched.
    QSqlQuery query(display.database());
    QString sql = QStringLiteral("SELECT * FROM ") + display.qualifiedName(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    if (!query.prepare(sql))
        throw std::runtime_error("the bridge table cannot be read");
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error("the bridge table cannot be read");
    Rows rows;
    while (query.next())
        rows.append(query.record());
    return rows;
}

// Gives no value for a NULL field and also for a column the row lacks, so callers can keep what
// they had. Text that is not a number reads as 0.
std::optional<qint64> number(const QSqlRecord &row, const QString &field)
{
    const QVariant value = row.value(field);
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

// Surrounding blanks are accepted, but any other stray character or an empty text gives no id
// rather than 0.
std::optional<qint64> readId(QString text)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

// The result points into the given list and is valid only while that list lives unchanged. A row
// with a NULL Id matches nothing.
const QSqlRecord *rowWithId(const Rows &rows, qint64 id)
{
    for (const QSqlRecord &row : rows)
        if (number(row, QStringLiteral("Id")) == id)
            return &row;
    return nullptr;
}

QString loopName(const Rows &loops, const QVariant &id)
{
    const QSqlRecord *loop = id.isNull() ? nullptr : rowWithId(loops, id.toLongLong());
    return loop ? loop->value(QStringLiteral("Name")).toString() : QString();
}

// The sections along one sequence's SegmentOrder, in position order.
QList<TSectionData> sequenceSections(const QString &segmentOrder, const Rows &segments, const Rows &sections,
                                     const Rows &loops, const QString &type)
{
    // Keyed by position, so the sections come out in track order whatever the order in the text.
    // When a position occurs twice, the later usable entry replaces the earlier.
    std::map<qint64, TSectionData> byPosition;
    QString text = segmentOrder;
    text.remove(u'{').remove(u'}');
    // The text is cut by hand at each colon and comma. From "12": 0, "15": 1 the first round takes
    // 12 and 0 and leaves "15": 1 for the second. Each round removes at least one part, so the
    // loop also ends on malformed text.
    while (!text.isEmpty()) {
        // "segment id": position
        const qsizetype colon = text.indexOf(u':');
        QString segmentText = colon < 0 ? text : text.left(colon);
        text = colon < 0 ? QString() : text.mid(colon + 1);
        const qsizetype comma = text.indexOf(u',');
        const QString positionText = comma < 0 ? text : text.left(comma);
        text = comma < 0 ? QString() : text.mid(comma + 1);
        const std::optional<qint64> segmentId = readId(segmentText.remove(u'"'));
        const std::optional<qint64> position = readId(positionText);
        // An entry with an unreadable id or position is passed over, and the rest of the sequence
        // is still used.
        if (!segmentId || !position || *position < 0)
            continue;
        const QSqlRecord *segment = rowWithId(segments, *segmentId);
        if (!segment)
            continue;
        for (const QSqlRecord &row : sections) {
            // Segments and sections are linked only by having the same entry and exit loops. The
            // first section row with that pair is taken, so the order of the rows decides between
            // duplicates.
            if (row.value(QStringLiteral("EntryLoopId")) != segment->value(QStringLiteral("EntryLoopId")) ||
                row.value(QStringLiteral("ExitLoopId")) != segment->value(QStringLiteral("ExitLoopId")))
                continue;
            TSectionData section{};
            section.Name = row.value(QStringLiteral("Name")).toString();
            section.Alias = row.value(QStringLiteral("Description")).toString();
            section.Length = row.value(QStringLiteral("Length")).toDouble();
            section.Type = type;
            section.Start = loopName(loops, row.value(QStringLiteral("EntryLoopId")));
            section.End = loopName(loops, row.value(QStringLiteral("ExitLoopId")));
            section.Active = true;
            byPosition[*position] = section;
            break;
        }
    }
    QList<TSectionData> ordered;
    // The map runs in ascending position; gaps in the numbering do not matter, and sections
    // without a name are left out here.
    for (const auto &[position, section] : byPosition)
        if (!section.Name.isEmpty())
            ordered.append(section);
    return ordered;
}

const QSqlRecord *sequenceNamed(const Rows &sequences, QStringView name)
{
    for (const QSqlRecord &row : sequences)
        if (row.value(QStringLiteral("Name")).toString() == name)
            return &row;
    return nullptr;
}

// Fills the section list in four steps: the sections of the "Track" sequence, those of "Pits" not
// yet present, the logical sections that match no segment, and, if all that gives nothing, two
// whole-lap sections. The order of the steps is the order in the finished list.
void buildSections(TTrackData &track, const Rows &segments, const Rows &sections, const Rows &sequences,
                   const Rows &loops)
{
    QList<TSectionData> built;
    if (const QSqlRecord *line = sequenceNamed(sequences, u"Track"))
        built = sequenceSections(line->value(QStringLiteral("SegmentOrder")).toString(), segments, sections,
                                 loops, QStringLiteral("S"));
    if (const QSqlRecord *pits = sequenceNamed(sequences, u"Pits")) {
        for (const TSectionData &pit :
             sequenceSections(pits->value(QStringLiteral("SegmentOrder")).toString(), segments, sections,
                              loops, QStringLiteral("P"))) {
            // A pit section is a duplicate when its name equals a listed name in any case, or
            // equals a listed alias exactly. Since accepted pit sections join the list, they are
            // also checked against each other.
            const bool known = std::any_of(built.begin(), built.end(), [&](const TSectionData &section) {
                return section.Name.compare(pit.Name, Qt::CaseInsensitive) == 0 || section.Alias == pit.Name;
            });
            if (!known)
                built.append(pit);
        }
    }
    for (const QSqlRecord &row : sections) {
        const QVariant entry = row.value(QStringLiteral("EntryLoopId"));
        const QVariant exit = row.value(QStringLiteral("ExitLoopId"));
        // A section with the loop pair of a segment belongs to the physical track and is handled
        // through the sequences. One that spans other loops is a logical section and is added
        // here.
        const bool onSegment = std::any_of(segments.begin(), segments.end(), [&](const QSqlRecord &segment) {
            return segment.value(QStringLiteral("EntryLoopId")) == entry &&
                   segment.value(QStringLiteral("ExitLoopId")) == exit;
        });
        if (onSegment)
            continue;
        // UseSpeed chooses between the types "L" and "LT", so a NULL is refused instead of being
        // read as false. The exception leaves UpdateTrack before the new track is installed.
        const QVariant useSpeed = row.value(QStringLiteral("UseSpeed"));
        if (useSpeed.isNull())
            throw std::runtime_error("a logical section without UseSpeed");
        TSectionData section{};
        section.Name = row.value(QStringLiteral("Name")).toString();
        section.Alias = row.value(QStringLiteral("Description")).toString();
        section.Length = row.value(QStringLiteral("Length")).toDouble();
        section.Start = loopName(loops, entry);
        section.End = loopName(loops, exit);
        section.Active = true;
        section.Type = useSpeed.toBool() ? QStringLiteral("L") : QStringLiteral("LT");
        built.append(section);
    }
    // Without usable rows the lap becomes one section, listed twice: S01 gets type "S" because the
    // list is still empty, LAP then gets "L". Both have the full track length and start and end at
    // the start line.
    if (built.isEmpty()) {
        for (const char *name : {"S01", "LAP"}) {
            TSectionData section{};
            section.Name = section.Alias = QString::fromLatin1(name);
            section.Type = built.isEmpty() ? QStringLiteral("S") : QStringLiteral("L");
            section.Length = track.TrackLength;
            section.Start = section.End = track.StartLine;
            section.StartDistance = 0;
            built.append(section);
        }
        track.SSections = 1;
        track.LSections = 1;
    }
    track.SectionList = DynArray<TSectionData>(std::vector<TSectionData>(built.begin(), built.end()));
}

} // namespace

LapCounterLoops ReadLapCounter(const QString &text)
{
    QString rest = text;
    for (QChar bracket : {u'{', u'}', u'[', u']'})
        rest.remove(bracket);
    LapCounterLoops loops;
    const qsizetype comma = rest.indexOf(u',');
    loops.line = readId(comma < 0 ? rest : rest.left(comma));
    rest = comma < 0 ? QString() : rest.mid(comma + 1);
    if (!rest.trimmed().isEmpty()) {
        loops.pitLine = readId(rest);
        loops.separatePitLine = true;
    } else {
        loops.pitLine = loops.line;
    }
    return loops;
}

// A plain copy would let writes to the new track's elements reach the track in use, and the later
// comparison would then find no difference. A further shared list in TTrackData needs its own
// copy() here.
TTrackData OwnCopy(const TTrackData &track)
{
    TTrackData copy = track;
    copy.SectionList = track.SectionList.copy();
    copy.SpeedTraps = track.SpeedTraps.copy();
    copy.SpareSectionList195 = track.SpareSectionList195.copy();
    copy.SpareSectionList203 = track.SpareSectionList203.copy();
    copy.SSectionList = track.SSectionList.copy();
    copy.TimeLines = track.TimeLines.copy();
    return copy;
}

// Fields not compared here, such as a section's Alias or Type, do not cause an installation by
// themselves.
bool TrackChanged(const TTrackData &n, const TTrackData &t)
{
    // The list sizes are compared first, so the loops below can index both tracks by the sizes of
    // one.
    if (n.Sections != t.Sections || n.TimeLines.size() != t.TimeLines.size() ||
        n.SectionList.size() != t.SectionList.size() || n.ControlLine != t.ControlLine ||
        n.PitControlLine != t.PitControlLine || n.ControlLineIndex != t.ControlLineIndex ||
        n.PitControlLineIndex != t.PitControlLineIndex)
        return true;
    for (qsizetype i = 0; i < t.TimeLines.size(); ++i) {
        const TTimeLine &a = n.TimeLines[i];
        const TTimeLine &b = t.TimeLines[i];
        // NaN differs from everything, itself included.
        if (a.Name != b.Name || a.TrackLine != b.TrackLine || !(a.LapDistance == b.LapDistance))
            return true;
    }
    for (qsizetype i = 0; i < t.SectionList.size(); ++i) {
        const TSectionData &a = n.SectionList[i];
        const TSectionData &b = t.SectionList[i];
        if (a.Name != b.Name || !(a.Length == b.Length) || !(a.StartDistance == b.StartDistance) ||
            !(a.LapDistance == b.LapDistance) || a.Start != b.Start || a.End != b.End)
            return true;
    }
    return false;
}

bool UpdateTrack(DbConnection &display, BridgeState &state, bool pitCounterSFP,
                 const TrackDefinitionServices &services)
{
    // Run ids start at 1; anything lower means that no run is active.
    const qint64 runId = state.activeRunId.load();
    if (runId < 1 || !display.isOpen())
        return false;
    TTrackData newTrack = OwnCopy(Track);

    const Rows runs = select(display, u"Run", QStringLiteral("Id=?"), {runId});
    // A missing run row or a NULL field leaves the id already held in the state, and the steps
    // below go on with that one.
    if (!runs.isEmpty()) {
        if (const std::optional<qint64> event = number(runs.first(), QStringLiteral("EventId")))
            state.activeEventId = *event;
        if (const std::optional<qint64> solution = number(runs.first(), QStringLiteral("TrackSolutionId")))
            state.activeTrackSolutionId = *solution;
    }
    if (const qint64 event = state.activeEventId.load(); event > 0) {
        const Rows events = select(display, u"Event", QStringLiteral("Id=?"), {event});
        if (!events.isEmpty())
            if (const std::optional<qint64> track = number(events.first(), QStringLiteral("TrackId"));
                track && *track > 0)
                state.activeTrackId = *track;
    }
    const qint64 trackId = state.activeTrackId.load();
    const qint64 solutionId = state.activeTrackSolutionId.load();

    LapCounterLoops counters;
    const Rows solutions =
        trackId < 1
            ? select(display, u"TrackSolution", QStringLiteral("Id=?"), {solutionId})
            : select(display, u"TrackSolution", QStringLiteral("TrackID=? AND Id=?"), {trackId, solutionId});
    if (!solutions.isEmpty()) {
        // Length is in miles: 2.5 gives about 4023 metres. Without a solution row the copy keeps
        // the length of the track in use, and the counters stay empty, which ends the call at the
        // start/finish test below.
        const double length = solutions.first().value(QStringLiteral("Length")).toDouble();
        newTrack.TrackLength = length;
        newTrack.TrackLengthMetres = length * MetresPerMile;
        LiveSessionInfo.TrackLength = length;
        counters = ReadLapCounter(solutions.first().value(QStringLiteral("LapCounter")).toString());
        newTrack.PitCrossesStartFinish = counters.separatePitLine;
    }

    const Rows loops =
        select(display, u"Loop", QStringLiteral("TrackID=?"), {trackId}, QStringLiteral("[Order]"));
    newTrack.TimeLines.setLength(loops.size());
    for (qsizetype i = 0; i < loops.size(); ++i) {
        TTimeLine &line = newTrack.TimeLines[i];
        line.Name = line.TrackLine = loops[i].value(QStringLiteral("Name")).toString();
        line.Pit = loops[i].value(QStringLiteral("IsInPit")).toBool();
        // A loop placed before the start/finish has a negative distance and is counted from the
        // end of the lap: -100 m on a 4000 m track becomes 3900 m.
        const double metres = loops[i].value(QStringLiteral("DistanceFromSF")).toDouble() * MetresPerMile;
        line.LapDistance = metres < 0 ? metres + newTrack.TrackLengthMetres : metres;
        line.Active = true;
    }

    QString sf;
    double sfd = 0;
    if (const QSqlRecord *loop = counters.line ? rowWithId(loops, *counters.line) : nullptr) {
        sf = loop->value(QStringLiteral("Name")).toString();
        // The distance comes from the first loop, in [Order], that bears the counter loop's name.
        for (const QSqlRecord &row : loops)
            if (row.value(QStringLiteral("Name")).toString() == sf) {
                sfd = row.value(QStringLiteral("DistanceFromSF")).toDouble() * MetresPerMile;
                break;
            }
    }
    QString pit;
    double pitd = 0;
    if (const QSqlRecord *loop = counters.pitLine ? rowWithId(loops, *counters.pitLine) : nullptr) {
        pit = loop->value(QStringLiteral("Name")).toString();
        // Only the name is replaced; the distance below is still that of the PO loop.
        if (pitCounterSFP && pit == u"PO")
            pit = QStringLiteral("SFP");
        pitd = loop->value(QStringLiteral("DistanceFromSF")).toDouble() * MetresPerMile;
    }
    // Compared with the track still in use, so this has to happen before the new one is assigned.
    // Each flag passed on tells which of the two lines moved.
    const bool linesMoved = sf != Track.ControlLine || pit != Track.PitControlLine;
    if (linesMoved && services.ReindexTrackMapPoints)
        services.ReindexTrackMapPoints(sfd, sf != Track.ControlLine, pitd, pit != Track.PitControlLine);
    for (TTimeLine &line : newTrack.TimeLines) {
        if (linesMoved) {
            line.TrackTemp = 0;
            line.TrackTempTime = 0;
        }
        // Makes the start/finish loop the zero point. On a 4000 m track with that loop at 300 m, a
        // loop at 500 m becomes 200 m, and one at 100 m gives -200 m and wraps to 3800 m.
        line.LapDistance -= sfd;
        if (line.LapDistance < 0)
            line.LapDistance += newTrack.TrackLengthMetres;
    }
    newTrack.ControlLine = sf;
    newTrack.PitControlLine = pit;

    const Rows segments =
        select(display, u"Segment", QStringLiteral("[TrackID]=?"), {trackId}, QStringLiteral("Id"));
    Rows sections = select(display, u"Section", QStringLiteral("[TrackSolutionId]=? AND [TrackID]=?"),
                           {solutionId, trackId}, QStringLiteral("[Order]"));
    // When no section belongs to this solution and track, the rows of the whole table are used.
    // The segments and sequences stay filtered by track, so they still limit what the sequences
    // pick up.
    if (sections.isEmpty())
        sections = select(display, u"Section", {}, {}, QStringLiteral("[Order]"));
    const Rows sequences = select(display, u"Sequence", QStringLiteral("[TrackSolutionId]=? AND [TrackID]=?"),
                                  {solutionId, trackId}, QStringLiteral("Id"));
    if (sequences.isEmpty())
        return false;
    if (newTrack.SectionList.isEmpty())
        buildSections(newTrack, segments, sections, sequences, loops);
    // Distances without a start/finish loop have no zero point, so such a track is not installed.
    if (sf.isEmpty())
        return false;
    // Set only after the start/finish test, so a missing pit lap line does not stop the
    // installation.
    if (newTrack.PitControlLine.isEmpty())
        newTrack.PitControlLine = QStringLiteral("SFP");
    // The rebuild inserts its STOPTIME section itself and counts one it finds among the sections, so a
    // track built again from the same records would always look changed.
    std::vector<TSectionData> kept;
    for (const TSectionData &section : newTrack.SectionList)
        if (IsNamedSection(section))
            kept.push_back(section);
    newTrack.SectionList = DynArray<TSectionData>(std::move(kept));
    BuildTrackSections(newTrack);

    // Tested after BuildTrackSections(), so that two rebuilt tracks are compared and not a raw
    // list with a finished one.
    if (!TrackChanged(newTrack, Track))
        return false;
    // The arrays are shared by this assignment, which does no harm because newTrack ends with the
    // call. It precedes the callbacks because they take no arguments and are not handed the new
    // track.
    Track = newTrack;
    // Pointers avoid copying the functions; services that were not set are skipped, and the others
    // run in the order listed.
    for (const std::function<void()> *refresh :
         {&services.tabTrackEditorShow, &services.SaveTrackConfiguration, &services.ResetSectionColumns,
          &services.RedrawAllMaps, &services.FixMap})
        if (*refresh)
            (*refresh)();
    return true;
}
