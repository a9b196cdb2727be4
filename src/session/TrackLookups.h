#pragma once

#include "session/TrackRecords.h"

#include <QString>

// Sections and timelines of a track are found by their labels. The forms without a track work on the
// global Track; the track rebuild passes the record it is building.

// Index in SectionList of the first section whose Name equals the name without regard to case, else of the
// first whose Alias equals it exactly; -1 when none does.
int FindSection(const TTrackData &track, const QString &name);
int FindSection(const QString &name);

// FindSection for a section that a setting names: an empty name finds no section (-1) rather than the
// first unnamed or alias-less one, such as the inserted STOPTIME section.
int FindNamedSection(const TTrackData &track, const QString &name);

// The kind letters of the global Track's section at the index; empty for an index beyond its list.
QString SectionTypeAt(qsizetype section);

// Index of the first section whose Alias equals the text exactly, or -1.
int FindSectionByAlias(const TTrackData &track, const QString &alias);
int FindSectionByAlias(const QString &alias);

// Index in TimeLines of the timeline whose Name equals the name exactly. When there is none and add is
// set, a timeline of unknown lap distance is appended (the next rebuild sorts it in). An empty name gives
// -1 and adds nothing.
int FindTimeLine(TTrackData &track, const QString &name, bool add = false);
int FindTimeLine(const QString &name, bool add = false);

// Index of the track line that timeline timeLine (a valid index) stands for: the line itself when it is its
// own track line, else the line its TrackLine names (-1 when none).
int TrackLineIndex(TTrackData &track, int timeLine);
