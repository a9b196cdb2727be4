/*
 * Turns one section row into track data: the section name is split into a start and an end label,
 * the section gets its kind and distances and joins the lists, and the timelines at its ends are
 * added or completed. The capacity check stands before the first change, so a refusal leaves
 * nothing half done. For the pit lane the two labels also go to the pit-in and pit-out settings,
 * which lie outside the track passed in.
 */
#include "interchange/csvimport/DefineSection.h"

#include "common/Units.h"
#include "interchange/csvimport/ImportTarget.h"
#include "session/SectionKinds.h"
#include "session/TrackLookups.h"
#include "session/TrackRecords.h"
#include "session/TrackSettings.h"

namespace {

constexpr double NoDistance = -1.0;

bool isControlLine(const TTrackData &track, const QString &label)
{
    return label == track.ControlLine || label == track.PitControlLine;
}

// "T1", "P2", "P10" and "TSF" pass; "T10" does not, as three characters are accepted just with a
// leading P or as "TSF".
bool isSpeedTrapName(const QString &name)
{
    return (name.size() == 2 && (name.startsWith(u'T') || name.startsWith(u'P'))) || name == u"TSF" ||
           (name.size() == 3 && name.startsWith(u'P'));
}

// The timeline with the label, added when new; a negative distance learns the section's.
void placeTimeline(TTrackData &track, const QString &label, double distance)
{
    // A section name without " to " has no end label: no timeline without a name.
    if (label.isEmpty())
        return;
    int index = FindTimeLine(track, label);
    if (index < 0) {
        TTimeLine line;
        line.Name = label;
        // A control line is the lap's origin. Starting it at 0 also keeps a section that ends
        // there from placing it at the full track length further down.
        line.LapDistance = isControlLine(track, label) ? 0.0 : NoDistance;
        track.TimeLines.append(line);
        index = int(track.TimeLines.size() - 1);
    }
    TTimeLine &line = track.TimeLines[index];
    // Only an unknown, negative distance is filled, so the first section that knows the place sets
    // it and later ones leave it alone.
    if (line.LapDistance < 0 && distance > NoDistance)
        line.LapDistance = distance;
}

} // namespace

bool DefineSection(TTrackData &track, const QString &shortName, const QString &sectionName,
                   double lengthMiles)
{
    const qsizetype cut = sectionName.indexOf(u" to ");
    const QString start = (cut < 0 ? sectionName : sectionName.left(cut)).trimmed();
    const QString end = cut < 0 ? QString() : sectionName.sliced(cut + 4).trimmed();
    // Counts just the labels the track lacks, and a new label that stands at both ends once,
    // because placeTimeline will find it the second time.
    const int newLines = int(!start.isEmpty() && FindTimeLine(track, start) < 0) +
                         int(!end.isEmpty() && end != start && FindTimeLine(track, end) < 0);
    if (track.SectionList.size() >= MaxImportSections ||
        track.TimeLines.size() + newLines > MaxImportTimelines)
        return false;

    TSectionData section;
    section.Name = shortName;
    // The kind a track message would give it: the optimal laps sum the timing sections ("S").
    section.Type = ClassifySection(track, shortName, start, end).type;
    section.Length = lengthMiles;
    section.Start = start;
    section.End = end;
    section.StartDistance = NoDistance;
    section.LapDistance = NoDistance;
    if (isControlLine(track, start)) {
        section.StartDistance = 0.0;
        section.LapDistance = lengthMiles * MetresPerMile;
    }
    // A section ending at the line is measured back from the full lap: 0.5 miles on a 2.5 mile
    // track start at 2.0 and end at 2.5 miles, stored in metres. A section with a control line at
    // both ends passes both blocks, and this one decides.
    if (isControlLine(track, end)) {
        section.StartDistance = (track.TrackLength - lengthMiles) * MetresPerMile;
        section.LapDistance = track.TrackLength * MetresPerMile;
    }
    track.SectionList.append(section);

    if (shortName == PitLaneSectionName) {
        PitInTimeline = start;
        PitOutTimeline = end;
    } else {
        if (shortName.startsWith(u'S')) {
            // SSections, SPSections and Sections repeat the sizes of their lists, so each must be
            // set again after an append.
            track.SSectionList.append(section);
            track.SSections = int(track.SSectionList.size());
        }
        if (isSpeedTrapName(shortName)) {
            track.SpeedTraps.append(section);
            track.SPSections = int(track.SpeedTraps.size());
        }
    }
    track.Sections = int(track.SectionList.size());

    placeTimeline(track, start, section.StartDistance);
    placeTimeline(track, end, section.LapDistance);
    return true;
}
