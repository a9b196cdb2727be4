/*
 * Edits the section and timeline lists of the track model the caller passes in; nothing is held
 * between calls. Timelines are the source of the plain "S" sections: ApplyTimelineToSections drops
 * those and makes them anew, while sections of other types survive. A custom section takes two
 * steps, since CustomSection only builds the record and reports missing timelines, and
 * StoreCustomSection puts it into the track. Edits by index leave the track unchanged when the
 * index is out of range.
 */
#include "setup/trackdef/TrackSectionEdits.h"

#include "session/TrackLookups.h"
#include "session/TrackModel.h"

namespace {

// The pit-lane section reaches this far on each side of the start/finish line.
constexpr double PitLaneHalfMetres = 100;

// Distances are in metres from the start of the lap, while Length is in miles. toMetres must not
// lie before the timeline's own distance, or the length turns negative; the caller's sorting sees
// to that. The number is padded to two digits: 7 gives "S07", 12 gives "S12".
TSectionData physicalSection(int number, const TTimeLine &from, const QString &toName, double toMetres)
{
    TSectionData section;
    section.Name = QStringLiteral("S%1").arg(number, 2, 10, QChar(u'0'));
    section.Start = from.Name;
    section.End = toName;
    section.StartDistance = from.LapDistance;
    section.LapDistance = toMetres;
    section.Length = (toMetres - from.LapDistance) / MetresPerMile;
    section.Type = QStringLiteral("S");
    return section;
}

// The list without its entry at `index`, in storage of its own.
template <class T> DynArray<T> without(const DynArray<T> &list, qsizetype index)
{
    DynArray<T> rest;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (i != index)
            rest.append(list[i]);
    return rest;
}

} // namespace

void ApplyTimelineToSections(TTrackData &track, const QString &pitLaneSection)
{
    // A reference, so the sorting reorders the track's own timelines and they stay in that order
    // afterwards. The section loop below relies on it, taking each later entry as further round
    // the lap.
    DynArray<TTimeLine> &lines = track.TimeLines;
    // Insert, don't sort unstably: timelines at the same distance keep their order.
    for (qsizetype i = 1; i < lines.size(); ++i)
        for (qsizetype j = i; j > 0 && lines[j - 1].LapDistance > lines[j].LapDistance; --j)
            std::swap(lines[j - 1], lines[j]);

    DynArray<TSectionData> kept;
    for (const TSectionData &section : track.SectionList)
        if (section.Type != u"S")
            kept.append(section);
    track.SectionList = kept;
    // The old "S" sections are already gone here; without timelines nothing replaces them, and no
    // pit-lane section is added either.
    if (lines.isEmpty())
        return;

    int number = 0;
    qsizetype start = 0;
    // A pit timeline neither ends a section nor starts the next. With track timelines at 0 and
    // 1500 m, a pit one at 1000 m and a lap of 4000 m, S01 runs from 0 to 1500 and the closing
    // section S02 from 1500 to 4000.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].Pit)
            continue;
        track.SectionList.append(
            physicalSection(++number, lines[start], lines[i].Name, lines[i].LapDistance));
        start = i;
    }
    // The closing section ends at the lap length in metres, so a track that has only its length in
    // miles gets the metres filled in first, and keeps them.
    if (track.TrackLengthMetres <= 0)
        track.TrackLengthMetres = track.TrackLength * MetresPerMile;
    track.SectionList.append(physicalSection(++number, lines[start], lines[0].Name, track.TrackLengthMetres));

    // A section of that name which survived the filter above stays as it is, with any values the
    // user gave it.
    if (FindSection(track, pitLaneSection) < 0) {
        TSectionData pit;
        pit.Name = pitLaneSection;
        pit.Alias = pitLaneSection;
        pit.Length = 2 * PitLaneHalfMetres / MetresPerMile;
        // The start lies before the line and the end after it, so StartDistance is the larger: on
        // a 4000 m lap the section runs from 3900 to 100. Its length is therefore set directly,
        // not taken from the difference.
        pit.StartDistance = track.TrackLength * MetresPerMile - PitLaneHalfMetres;
        pit.LapDistance = PitLaneHalfMetres;
        pit.Start = QStringLiteral("PI");
        pit.End = QStringLiteral("PO");
        pit.Type = QStringLiteral("P");
        pit.Active = true;
        pit.SectionValue = -1;
        track.SectionList.append(pit);
    }
}

TSectionData CustomSection(const TTrackData &track, const QString &name, const QString &start,
                           const QString &end, double trackMiles, MissingTimelines *missing)
{
    TSectionData section;
    section.Name = name;
    section.Alias = name;
    section.Start = start;
    section.End = end;
    section.Type = QStringLiteral("C");
    const int from = FindTimeLine(const_cast<TTrackData &>(track), start);
    const int to = FindTimeLine(const_cast<TTrackData &>(track), end);
    const MissingTimelines which = from < 0 && to < 0 ? MissingTimelines::Both
                                   : from < 0         ? MissingTimelines::Start
                                   : to < 0           ? MissingTimelines::End
                                                      : MissingTimelines::None;
    if (missing)
        *missing = which;
    // An index of -1 must not reach the timeline list. The caller still gets a named section it
    // can store if the user chooses to add it anyway.
    if (which != MissingTimelines::None)
        return section;
    section.StartDistance = track.TimeLines[from].LapDistance;
    section.LapDistance = track.TimeLines[to].LapDistance;
    section.Length = (section.LapDistance - section.StartDistance) / MetresPerMile;
    // From mile 2.0 to mile 0.5 on a 2.5 mile track the difference is -1.5, and adding the lap
    // gives 1.0. Equal distances count as a full lap, not as an empty section.
    if (section.LapDistance <= section.StartDistance)
        section.Length += trackMiles;
    return section;
}

// The wording names only the timelines that were not found; None gives an empty text.
QString MissingTimelinesQuestion(MissingTimelines missing, const QString &start, const QString &end)
{
    switch (missing) {
    case MissingTimelines::End:
        return QStringLiteral("Section End Timeline (") + end +
               QStringLiteral(
                   ") not found. Please use a valid timeline for the end of the section. Cancel to "
                   "Abort, Ignore to Add anyways.");
    case MissingTimelines::Start:
        return QStringLiteral("Section Start Timeline (") + start +
               QStringLiteral(
                   ") not found. Please use a valid timeline for the start of the section. Cancel to "
                   "Abort, Ignore to Add anyways.");
    case MissingTimelines::Both:
        return QStringLiteral("Section Timelines (") + start + QStringLiteral(", ") + end +
               QStringLiteral(") not found. Please use valid timelines for the start and end of the section. "
                              "Cancel to Abort, Ignore to Add anyways.");
    case MissingTimelines::None:
        break;
    }
    return {};
}

// A replaced section keeps its place in the list, so indexes to other sections stay valid.
void StoreCustomSection(TTrackData &track, const TSectionData &section)
{
    const int index = FindSection(track, section.Name);
    if (index >= 0)
        track.SectionList[index] = section;
    else
        track.SectionList.append(section);
}

// Sections after the removed one move up, so an index held from before the call may then point to
// another section.
bool DeleteSection(TTrackData &track, int index)
{
    if (index < 0 || index >= track.SectionList.size())
        return false;
    track.SectionList = without(track.SectionList, index);
    track.Sections = int32_t(track.SectionList.size());
    return true;
}

bool DisableSection(TTrackData &track, int index)
{
    if (index < 0 || index >= track.SectionList.size())
        return false;
    track.SectionList[index].Active = false;
    // ApplyTimelineToSections drops only "S" sections, so as "C" this one outlasts the next
    // rebuild.
    track.SectionList[index].Type = QStringLiteral("C");
    return true;
}

// Sections that name the timeline are left alone; the "S" ones follow at the next
// ApplyTimelineToSections.
bool RemoveTimeline(TTrackData &track, int index)
{
    if (index < 0 || index >= track.TimeLines.size())
        return false;
    track.TimeLines = without(track.TimeLines, index);
    return true;
}

void SetTimelineStatus(TTrackData &track, bool active)
{
    for (TTimeLine &line : track.TimeLines)
        line.Active = active;
}

// Custom and pit-lane sections go too, while the track length is kept.
void ResetTrack(TTrackData &track)
{
    track.SectionList = {};
    track.SpeedTraps = {};
    track.SpareSectionList195 = {};
    track.SpareSectionList203 = {};
    track.SSectionList = {};
    track.TimeLines = {};
    track.LastTrackMessage.clear();
    track.LastTimelineMessage.clear();
    track.Sections = 0;
    track.LSections = 0;
    track.SPSections = 0;
}
