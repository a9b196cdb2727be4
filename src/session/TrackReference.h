#pragma once

#include "session/TrackRecords.h"

#include <QString>

// The second half of BuildTrackSections: section defaults, the ideal, reference and class reference laps
// seeded from the default lap file, aliases and label positions from the track definition file, control
// lines and pit-lane indexes, the minimum lap time, and every competitor's section times moved to follow
// the new section order, with each car's current section and section bests derived anew. `chainEnd` is the
// distance the chain of physical sections reached.
void ApplyTrackReferences(TTrackData &track, double chainEnd);

// DataFolder + the track name made safe for a file name + "_DefaultLap.lap"; the name comes from the feed,
// the bridge or a database, so it may hold path characters.
QString DefaultLapFileName(const QString &trackName);
