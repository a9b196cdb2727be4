/*
 * Resolves section and timeline labels to list indexes by linear search, the first match winning.
 * Section names are compared without regard to ASCII case, while aliases and timeline names must
 * match exactly. An index found here holds only until its list is re-sorted or gets an insertion.
 */
#include "session/TrackLookups.h"

#include "common/AsciiCase.h"
#include "session/ModelGlobals.h"

int FindSection(const TTrackData &track, const QString &name)
{
    for (qsizetype i = 0; i < track.SectionList.size(); ++i) {
        if (sameTextAscii(track.SectionList[i].Name, name))
            return int(i);
    }
    // The alias counts only after no name in the whole list matched, so a later section's name
    // beats an earlier section's alias.
    return FindSectionByAlias(track, name);
}

int FindSection(const QString &name)
{
    return FindSection(Track, name);
}

int FindNamedSection(const TTrackData &track, const QString &name)
{
    return name.isEmpty() ? -1 : FindSection(track, name);
}

QString SectionTypeAt(qsizetype section)
{
    return Track.SectionList.isValidIndex(section) ? Track.SectionList[section].Type : QString();
}

int FindSectionByAlias(const TTrackData &track, const QString &alias)
{
    for (qsizetype i = 0; i < track.SectionList.size(); ++i) {
        if (track.SectionList[i].Alias == alias)
            return int(i);
    }
    return -1;
}

int FindSectionByAlias(const QString &alias)
{
    return FindSectionByAlias(Track, alias);
}

int FindTimeLine(TTrackData &track, const QString &name, bool add)
{
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < track.TimeLines.size(); ++i) {
        if (track.TimeLines[i].Name == name)
            return int(i);
    }
    if (!add)
        return -1;
    TTimeLine timeLine{};
    timeLine.Name = name;
    // The rebuild takes a line as placed when its distance is above -1, so this value leaves the
    // new line open for its filling passes.
    timeLine.LapDistance = -1.0;
    track.TimeLines.append(timeLine);
    return int(track.TimeLines.size() - 1);
}

int FindTimeLine(const QString &name, bool add)
{
    return FindTimeLine(Track, name, add);
}

int TrackLineIndex(TTrackData &track, int timeLine)
{
    const TTimeLine &line = track.TimeLines[timeLine];
    return line.TrackLine == line.Name ? timeLine : FindTimeLine(track, line.TrackLine, false);
}
