#pragma once

#include "session/ModelSettings.h"

#include <QString>

// Track-definition settings and the pit-lane labels and indexes that every track rebuild derives, beside
// PitLaneSectionName, PitInTimeline and MapFileName of the model settings. Loaded by the track definition
// (configuration editor, track map); read and written by the track model.

extern QString BlendLine;      // [Track] "BlendLine", default "PO"
extern QString BlendTrack;     // [Track] "BlendTrack"
extern QString StintStartLine; // [Track] "StintStart"
extern QString StintEndLine;   // [Track] "StintEnd"
// [Track] "PitInCommit": the timeline past which a car is committed to the pit lane; empty = none.
extern QString PitInCommitLine;

extern QString PitOutTimeline; // end timeline of the pit-lane section
extern int PitEntryPointIndex; // index of the pit-lane section in SectionList; -1 = none
extern int PitLaneStartIndex;  // index of PitInTimeline in TimeLines; -1 = none
extern int PitLaneEndIndex;    // index of PitOutTimeline in TimeLines; -1 = none

// Whether the timeline lies in the pit lane: from its start line up to, not including, its end line (the lane
// may wrap past the end of the timeline list); every timeline while the lane's ends are one line or unknown.
bool TimeLineInPitLane(int timelineIndex);

// MapFileName with its extension changed to ".ini"; empty while no map is loaded.
QString TrackDefinitionFileName();
// The track definition file beside a map file: its path with the extension changed to ".ini".
QString TrackDefinitionFileName(const QString &mapFileName);

// Start-up values of everything above.
void ResetTrackSettings();
