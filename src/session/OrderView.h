#pragma once

#include "session/DisplayView.h"

// The lists an order pass reads and writes. The passes take a view instead of the globals, so during
// replay viewing they order the replay copy, and tests can order a list of their own.
struct OrderView
{
    ArrayOfCompetitors &competitors;  // DisplayCompetitors
    TArrayOfScoreboard &runningOrder; // DisplayOrder: ResultsOrder, or the replay copy's running order
    TSessionInfo &sessionInfo;        // DisplaySessionInfo
    TSessionInfo &sourceSessionInfo;  // the record the view was taken from: LiveSessionInfo or the replay's
    ArrayOfLeaders &classLeaders;     // ClassLeaders, or the replay copy's
};

// The display view as SelectDisplayView left it.
inline OrderView displayOrderView()
{
    return {*DisplayCompetitors, *DisplayOrder, DisplaySessionInfo,
            ReplayState.Active ? ReplayState.SessionInfo : LiveSessionInfo, DisplayClassLeaders()};
}

// Upper bounds on positions and class numbers taken from the feed before a list is lengthened from them:
// a wild value must not allocate gigabytes.
constexpr int32_t MaxOrderSlots = 10000;
constexpr int32_t MaxClassCount = 1000;
