#pragma once

#include "session/TrackRecords.h"

#include <optional>

class BridgeState;
class DbConnection;
struct TrackDefinitionServices;

// The track model built from the bridge's track records of the active run (UpdateTrack): the loops of the
// active track become the timelines, the lap counters of the active track solution the start/finish and pit
// lap lines, distances are measured from the start/finish loop, and a model without sections gets them
// from the solution's sequences. Reads the bridge tables through the display connection, every id bound.
// Main thread.

// The start/finish and pit start/finish loop ids of a LapCounter text: "101", "[101]" or "[101, 102]".
struct LapCounterLoops
{
    std::optional<qint64> line;
    std::optional<qint64> pitLine;
    bool separatePitLine = false;
};
LapCounterLoops ReadLapCounter(const QString &text);

// A copy of the track whose lists are its own: the model's arrays share their storage between copies.
TTrackData OwnCopy(const TTrackData &track);

// Whether the new track differs from the one in use in what the windows show of it.
bool TrackChanged(const TTrackData &newTrack, const TTrackData &track);

// Builds the new track and installs it in `Track` when it changed, then has the windows follow. Nothing
// happens without an active run; without a solution row, a start/finish loop or a sequence nothing is
// installed. True when a new track was installed. Throws when a table holds what cannot be read.
bool UpdateTrack(DbConnection &display, BridgeState &state, bool pitCounterSFP,
                 const TrackDefinitionServices &services);
