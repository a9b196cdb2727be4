#pragma once

#include "feed/FeedOptions.h"
#include "feed/FeedResult.h"

#include <QByteArray>
#include <array>
#include <functional>
#include <optional>

class TTimeGear;

// A message handler: a member of TTimeGear (in a file of its own) that takes the whole framed message.
using FeedHandler = std::function<FeedResult(TTimeGear &decoder, const QByteArray &message)>;

// How the dispatcher treats one message letter.
struct FeedRoute
{
    enum class OnError {
        EndPass,     // the result becomes EndPass
        Ignore,      // the route's fixed result stands
        ReachCaller, // EndPass, marked for the input pass to report as its own error
    };

    char letter = 0;
    FeedHandler handler{};            // none yet: the letter is an unknown message
    std::optional<FeedOption> gate{}; // none: always routed
    bool skippedWhileSeeking = true;  // skipped while a replay jump seeks its target
    bool storesMessage = true;        // CurrentMessage := the message before the handler runs
    bool openBeforeStart = false;     // also routed with the gate off while the session has no start time
    bool copiesStatusText = false;    // CrossingStatusText := StatusText after the handler
    bool onlyOnLiveTrack = false;     // skipped on a "COLD" track or with a "_PQ" map loaded
    OnError onError = OnError::EndPass;
    std::optional<FeedResult::Kind> fixedResult{}; // none: the handler's own result
};

// The rules of every letter, built from the one table in FeedRoutes.cpp: a new handler is entered there.
// Each decoder holds its own copy, so a test can put a stand-in handler on a letter.
class FeedRoutes
{
public:
    FeedRoutes();

    // The route of a letter, or none for a letter the feed does not define.
    FeedRoute *of(char letter);
    // "$Urvo:" messages, which share the letter U with the track timeline message.
    FeedRoute &driverId() { return m_driverId; }

private:
    std::array<std::optional<FeedRoute>, 26> m_byLetter;
    FeedRoute m_driverId;
};
