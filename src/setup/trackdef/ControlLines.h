#pragma once

#include "session/TrackRecords.h"

#include <QString>

// Lap distances on the map count from the control line. The outline file counts from wherever its author
// started it, so when the control line is set or moves the point lists are rotated to start at it.

// Rotates the outline (when `outline` is set) so that the point at lap distance `shift` metres comes first
// and every lap distance counts from it again, and the pit lane likewise by `pitShift`; the pit points then
// take the lap distances of the outline points beside them. Empty lists are left alone.
void ReindexTrackMapPoints(double shift, bool outline, double pitShift, bool pit);

// Makes the timelines of those labels the track's control line and pit control line, rotates the lists to
// them and rebuilds the track; the feed's next track message brings the timelines back. An unknown
// start/finish label is reported and keeps its line; an unknown pit label keeps its line silently.
void SetTrackControlLines(TTrackData &track, const QString &line, const QString &pitLine);
