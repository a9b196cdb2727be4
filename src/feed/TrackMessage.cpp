/*
 * Turns a track message into a new track definition in two stages. ReadTrackMessage parses the
 * whole text into a separate content object, consulting the control lines of the present Track,
 * and throws on a malformed field before anything is changed. ProcessTrackInformation then copies
 * the content into Track and the session, rebuilds the sections, and applies default names where
 * the rebuilt track lacks a line or section. A message equal to the last one only refreshes
 * indexes.
 */
#include "feed/TrackMessage.h"

#include "common/Saturate.h"
#include "common/Tokens.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedFields.h"
#include "feed/FeedText.h"
#include "feed/TTimeGear.h"
#include "session/CustomSections.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SectionKinds.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "session/TrackSettings.h"

#include <cmath>

namespace {

// Positions in the message, counted from 0. FirstSection is 8, which is both where the section
// fields begin and the number of header fields to split off.
enum Field { SessionCode = 3, TrackName, Venue, TrackLength, SectionCount, FirstSection };

constexpr double InchesPerMile = 63360.0;
// More sections than any circuit is timed in; a larger count is a broken field.
constexpr int MaxSections = 1000;

struct SectionFields
{
    QString name;
    int inches = 0;
    QString start;
    QString end;
};

bool isOval(const QString &venue)
{
    return venue == QLatin1String("O") || venue == QLatin1String("I");
}

double decimalField(const QByteArray &field)
{
    bool ok = false;
    const double value = field.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw FeedFieldError(field, false);
    return value;
}

// A repeated track message: only the indexes that a rebuild elsewhere may have moved.
void refreshIndexes(TTrackData &track)
{
    // A control line that is not found gets index 0, whereas the section indexes below keep the
    // lookup's result as it is.
    track.ControlLineIndex = std::max(0, FindTimeLine(track, track.ControlLine));
    track.PitControlLineIndex = std::max(0, FindTimeLine(track, track.PitControlLine));
    track.OutLapIndex = FindNamedSection(track, track.OutLap);
    track.InLapIndex = FindNamedSection(track, track.InLap);
    track.PitCrossesStartFinish = track.ControlLine != track.PitControlLine;
    // Must come before the index lookup, which would otherwise search for an empty name.
    if (track.StartLine.isEmpty())
        track.StartLine = track.ControlLine;
    track.StartLineIndex = std::max(0, FindTimeLine(track, track.StartLine));
    track.Oval = isOval(track.Venue);
}

// Returns the sections in message order. An announced count of 0 still yields one section, S01,
// running from the control line back to itself.
QList<SectionFields> readSections(const FeedFields &head, int announced)
{
    if (announced == 0)
        return {{QStringLiteral("S01"), SaturatingRound<int>(Track.TrackLength * InchesPerMile),
                 Track.ControlLine, Track.ControlLine}};
    const QByteArray separator(1, FeedFieldSeparator);
    QByteArray rest = head.rest();
    QList<SectionFields> sections;
    for (int k = 0; k < announced; ++k) {
        SectionFields section;
        // Each call takes one field off the front of `rest`, so the four reads must stay in this
        // order.
        section.name = fromFeedText(GetNextTokenAnsi(separator, rest));
        section.inches = TTimeGear::FieldToInt(GetNextTokenAnsi(separator, rest), false);
        section.start = fromFeedText(GetNextTokenAnsi(separator, rest));
        section.end = fromFeedText(GetNextTokenAnsi(separator, rest));
        sections.append(section);
        // Fewer sections than announced are accepted: 10 announced and 7 sent give 7. The caller
        // therefore counts the list, not the announcement.
        if (rest.isEmpty())
            break;
    }
    return sections;
}

void addSection(TrackMessageContent &next, const SectionFields &fields)
{
    TSectionData section;
    section.Name = fields.name;
    // Inches to miles: 31680 inches are 0.5 miles.
    section.Length = fields.inches / InchesPerMile;
    section.Start = fields.start;
    section.End = fields.end;
    section.Active = true;
    const SectionKind kind = ClassifySection(next.track, fields.name, fields.start, fields.end);
    if (fields.name == PitLaneSectionName) {
        next.hasPitLane = true;
        next.pitInTimeline = fields.start;
        next.pitOutTimeline = fields.end;
    } else if (kind.speedTrap) {
        // Copied before the type and distances are set below, so the trap keeps its own type T
        // while the section itself gets the classified kind.
        TSectionData trap = section;
        trap.Type = QStringLiteral("T");
        next.speedTraps.append(trap);
    }
    section.Type = kind.type;
    // -1 marks a distance that the message alone does not give; only sections touching a control
    // line get a real one here.
    section.StartDistance = -1.0;
    section.LapDistance = -1.0;
    const auto isControlLine = [](const QString &line) {
        return line == Track.ControlLine || line == Track.PitControlLine;
    };
    if (isControlLine(fields.start)) {
        section.StartDistance = 0;
        section.LapDistance = section.Length * MetresPerMile;
        next.sectionAtControlLine = true;
    }
    if (isControlLine(fields.end)) {
        // Measured back from the end of the lap: a section of 0.5 miles ending at the line of a
        // 2.5 mile track runs from 2.0 to 2.5 miles, stored in metres. For a section with both
        // ends on control lines these values replace those set above.
        section.StartDistance = (next.track.TrackLength - section.Length) * MetresPerMile;
        section.LapDistance = next.track.TrackLength * MetresPerMile;
        next.sectionAtControlLine = true;
    }
    next.track.SectionList.append(section);
}

void rebuildTrack()
{
    BuildTrackSections(Track);
    LoadCustomSections();
}

// Default names for control lines and special sections the new track lacks; true when one was applied. A
// map made for a track without them ("_PQ") keeps its control-line names.
bool applyFallbacks()
{
    const bool keepLines = MapFileName.contains(QLatin1String("_PQ"));
    bool applied = false;
    const auto fallBack = [&applied](bool missing, QString &name, const QString &fallback) {
        if (!missing)
            return;
        applied = true;
        name = fallback;
    };
    // A missing control line reports a fallback even when its name is kept, so the caller rebuilds
    // in both cases.
    if (FindTimeLine(Track, Track.ControlLine) < 0) {
        applied = true;
        if (!keepLines)
            Track.ControlLine = QStringLiteral("SF");
    }
    if (FindTimeLine(Track, Track.PitControlLine) < 0) {
        applied = true;
        if (!keepLines)
            Track.PitControlLine = QStringLiteral("SFP");
    }
    // Comes after the control line has been settled, since it takes over that name.
    fallBack(FindTimeLine(Track, Track.StartLine) < 0, Track.StartLine, Track.ControlLine);
    fallBack(FindNamedSection(Track, PitLaneSectionName) < 0, PitLaneSectionName, QStringLiteral("L2"));
    fallBack(FindNamedSection(Track, Track.OutLap) < 0, Track.OutLap, QStringLiteral("L3"));
    fallBack(FindNamedSection(Track, Track.InLap) < 0, Track.InLap, QStringLiteral("L4"));
    return applied;
}

} // namespace

TrackMessageContent ReadTrackMessage(const QByteArray &text)
{
    const FeedFields head(text, FirstSection);
    TrackMessageContent content;
    content.sessionCode = head.text(SessionCode);
    content.track.TrackName = head.text(TrackName);
    content.track.Venue = head.text(Venue);
    content.track.Oval = isOval(content.track.Venue);
    content.track.TrackLength = decimalField(head[TrackLength]);
    // The count is hexadecimal: "1A" announces 26 sections.
    const int announced = head.hex(SectionCount);
    if (announced < 0 || announced > MaxSections)
        throw FeedFieldError(head[SectionCount], true);
    for (const SectionFields &section : readSections(head, announced))
        addSection(content, section);
    content.track.Sections = int32_t(content.track.SectionList.size());
    return content;
}

FeedResult TTimeGear::ProcessTrackInformation(const QByteArray &message)
{
    // A custom track definition, when set, replaces what the feed sends, for the comparison with
    // the last message too.
    const QByteArray &text = CustomTrackInfo.isEmpty() ? message : CustomTrackInfo;
    const QString trackMessage = fromFeedText(text);
    if (trackMessage == Track.LastTrackMessage) {
        refreshIndexes(Track);
        return FeedResult(FeedResult::Kind::Nothing);
    }
    // May throw, so it stands before the first change to the session or Track.
    const TrackMessageContent next = ReadTrackMessage(text);

    // Read whole: the track is taken, and only now remembered as the last track message.
    TSessionInfo &session = LiveSessionInfo;
    if (next.sessionCode != session.SessionCode)
        session.SessionCode = next.sessionCode;
    session.TrackName = next.track.TrackName;
    session.TrackLength = next.track.TrackLength;
    Track.LastTrackMessage = trackMessage;
    Track.SectionList = next.track.SectionList;
    Track.SpeedTraps = next.speedTraps;
    Track.TimeLines = {};
    Track.TrackName = next.track.TrackName;
    Track.Venue = next.track.Venue;
    Track.Oval = next.track.Oval;
    Track.TrackLength = next.track.TrackLength;
    Track.Sections = next.track.Sections;
    // Runs parallel to the section list and must have its length.
    SectionDefaults.setLength(Track.SectionList.size());
    // Without a pit lane section the pit timelines already known stay in force.
    if (next.hasPitLane) {
        PitInTimeline = next.pitInTimeline;
        PitOutTimeline = next.pitOutTimeline;
    }
    Track.LSections = 0;
    Track.SPSections = 0;
    Track.SSections = 0;
    rebuildTrack();
    // The first rebuild must come before the fallbacks, which look up its timelines and sections.
    // A second one is needed when a fallback applied or no section touched the control lines.
    // applyFallbacks stands on the left so that it runs in either case.
    if (applyFallbacks() || !next.sectionAtControlLine)
        rebuildTrack();
    return FeedResult(FeedResult::Kind::Nothing);
}
