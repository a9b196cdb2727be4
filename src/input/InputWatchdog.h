#pragma once

#include <QString>

// The state of the feed socket as the watchdog sees it.
enum class FeedSocketPhase {
    None,       // no socket yet
    Closed,     // closed or refused: reconnect
    Connecting, // neither connected nor closed: an attempt under way
    Connected,
};

enum class WatchdogAction {
    Nothing,
    CloseForBridge, // the bridge feed is connected: the direct connection gives way
    CloseSilent,    // connected, but no line for more than the idle timeout
    Reconnect,      // a new socket to the primary address
    ResetHung,      // an attempt that neither succeeded nor failed in twice the idle timeout
};

struct WatchdogStep
{
    WatchdogAction action = WatchdogAction::Nothing;
    int idleCount = 0; // the idle count after this cycle
};

// One cycle of the input watchdog (about a second): counts the cycle as idle and decides what to do with
// the feed connection.
WatchdogStep watchdogTick(int idleCount, int idleTimeout, FeedSocketPhase phase, bool bridgeConnected);

// A feed server address and port as the settings hold them.
struct FeedEndpoint
{
    QString address;
    QString port;
    bool operator==(const FeedEndpoint &) const = default;
};

// The address in use before a reconnection: a value the user set on the connection without saving it
// becomes the primary one, while one equal to the secondary (the address given up at the last change) is
// dropped. Address and port follow the rule each on its own.
FeedEndpoint adoptSocketEndpoint(const FeedEndpoint &primary, const FeedEndpoint &secondary,
                                 const FeedEndpoint &socket);
