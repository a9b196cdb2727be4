#pragma once

#include "bridge/BridgeCrossingRecords.h"
#include "bridge/BridgeEntityRecords.h"
#include "bridge/BridgeFlagRecords.h"
#include "bridge/BridgeLapRecords.h"
#include "bridge/BridgePitStopRecords.h"
#include "bridge/BridgeResultsRecords.h"
#include "bridge/BridgeSectionRecords.h"

#include <functional>

class BridgeClient;
class SessionDatabase;

// The records that fill the live session from the bridge: the field (entities), the standings (results),
// the laps with their lap log, the flags, the clock and race control's messages, the line crossings,
// section times and pit stops; installed on the client's dispatcher together.
class BridgeSessionRecords
{
public:
    struct Hooks
    {
        // Main thread, after a competitor record has named its car (the output servers).
        std::function<void(const TCompetitorInfo &car)> competitorApplied;
        // Main thread, after a results record has been merged into its car (the output servers).
        std::function<void(const TCompetitorInfo &car)> resultsApplied;
        // Main thread, for each race-control message.
        std::function<void(const QString &text)> announce;
        // Main thread, after each line crossing of the followed run has been applied (the output servers).
        std::function<void(const TCrossingInfo &crossing)> crossingSent;
    };

    // `database` (the main connection, may be null) takes the lap log rows.
    BridgeSessionRecords(BridgeClient &client, SessionDatabase *database, Hooks hooks);

private:
    BridgeLapLog m_lapLog;
    BridgeEntityRecords m_entities;
    BridgeResultsRecords m_results;
    BridgeLapRecords m_laps;
    BridgeFlagRecords m_flags;
    BridgeCrossingRecords m_crossings;
    BridgePitStopRecords m_pitStops;
    BridgeSectionRecords m_sections;
};
