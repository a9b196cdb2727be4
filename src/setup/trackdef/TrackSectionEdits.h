#pragma once

#include "session/TrackRecords.h"

#include <QString>

// Changes the track editor makes to the track model as a whole. None rebuilds the track: the caller runs
// BuildTrackSections (and saves) when the command asks for it.

// The physical sections anew from the timelines: timelines sorted by lap distance (equal distances keep
// their order), every plain "S" section dropped, one section "S01", "S02" ... between consecutive track
// timelines, one more back to the first timeline at the track length, and the pit-lane section (named
// pitLaneSection) across the start/finish line when the track has none of that name.
void ApplyTimelineToSections(TTrackData &track, const QString &pitLaneSection);

// Which timelines a custom section from `start` to `end` names that the track lacks.
enum class MissingTimelines { None, Start, End, Both };

// A custom section ("C") named `name` from the timeline `start` to `end`; its length runs over the
// start/finish line (adding trackMiles) when the end lies before the start. Timelines the track lacks
// give a section of length 0; `missing` says which.
TSectionData CustomSection(const TTrackData &track, const QString &name, const QString &start,
                           const QString &end, double trackMiles, MissingTimelines *missing = nullptr);
// The question a custom section with missing timelines asks before it is added anyway.
QString MissingTimelinesQuestion(MissingTimelines missing, const QString &start, const QString &end);
// A new section is appended; one of that name is replaced whole.
void StoreCustomSection(TTrackData &track, const TSectionData &section);

// The section at `index` removed; false when there is none. The section count follows.
bool DeleteSection(TTrackData &track, int index);
// The section at `index` kept but out of use: inactive, of kind "C".
bool DisableSection(TTrackData &track, int index);
// The timeline at `index` removed (later ones move up); false when there is none.
bool RemoveTimeline(TTrackData &track, int index);
// Every timeline marked active or inactive.
void SetTimelineStatus(TTrackData &track, bool active);
// Every section list and the timelines emptied, and the last track and timeline messages forgotten, so that
// the feed's next ones build the track again.
void ResetTrack(TTrackData &track);
