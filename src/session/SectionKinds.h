#pragma once

#include "session/TrackRecords.h"

#include <QString>

// The kind letters a section takes from its name and timelines when a track message or an imported
// Sections report brings it, before any rebuild of the track.
struct SectionKind
{
    QString type;           // "P" the pit lane; "S" a timing section ("L" for S1 beside S1A); "I"; "L"
    bool speedTrap = false; // a speed trap: its own kind stays empty, its copy among the traps is "T"
};

// Pit lane (PitLaneSectionName): "P" exactly. A name beginning with "S" but none of "SPD", "SPS",
// "STOPTIME": "S", or "L" when it has two characters and `track` already holds the name followed by "A".
// Else a speed-trap name (two characters beginning with "T" or "P", "TSF", "SFT", three characters beginning
// with "P"): no letter. Else "I" for a name beginning with "I", any other "L". Every kind but the pit lane's
// gains a "P" when the name or a timeline has one.
SectionKind ClassifySection(const TTrackData &track, const QString &name, const QString &start,
                            const QString &end);
