#pragma once

#include "common/Units.h"
#include "session/TrackRecords.h"

#include <QString>

// Where the rebuild leaves the sections: in the order of their start distances along the lap, or in the
// order they were defined in (a Sections report's order of first mention, whose lines mostly have no
// distance to order by).
enum class SectionOrder { AlongTheLap, AsDefined };

// The track model rebuild: after anything changed the sections or timelines of a track, derives the lap
// distances, section kinds, order, track lines, the STOPTIME section and the counts, then the reference
// times and control lines (TrackReference.h). Every caller passes Track.
void BuildTrackSections(TTrackData &track, SectionOrder order = SectionOrder::AlongTheLap);

// The rebuild's step that gives each timeline its track line, for a caller that has laid the lines out by
// distance itself (the timeline message): a line on the track stands for itself, a pit line (a "P" in its
// name, the pit-in and pit-out lines) for the track line nearest it, the blend line for BlendTrack. On the
// live track every car's track line follows its last line's.
void AssignTrackLines(TTrackData &track);

// Upper-cases the letters a to z only, as every kind rule of the track model compares.
QString UpperAZ(const QString &text);

// A section that takes part in the rebuild: named, and not the inserted STOPTIME section.
bool IsNamedSection(const TSectionData &section);

// Appends a copy of the section (with its kind of this moment) to SpeedTraps and makes it a speed trap.
void MarkSpeedTrap(TTrackData &track, int sectionIndex);

// Brings a distance above `limit` down by whole laps until it is at most `limit`; the result lies in
// (limit - lapMetres, limit]. A lap length that is not positive leaves the distance as it is.
double WrapDownToLimit(double distance, double lapMetres, double limit);
