/*
 * Pure decisions for the feed connection: the caller passes in the state, carries out the returned
 * action and keeps the returned idle count for the next cycle.
 */
#include "input/InputWatchdog.h"

WatchdogStep watchdogTick(int idleCount, int idleTimeout, FeedSocketPhase phase, bool bridgeConnected)
{
    WatchdogStep step{WatchdogAction::Nothing, idleCount + 1};
    if (bridgeConnected) {
        if (phase == FeedSocketPhase::Connected)
            step.action = WatchdogAction::CloseForBridge;
    } else if (phase == FeedSocketPhase::Connected) {
        // With a timeout of 10, a count of 10 becomes 11 and closes the connection; a hung attempt
        // is reset at 21.
        if (step.idleCount > idleTimeout)
            step.action = WatchdogAction::CloseSilent;
    } else if (phase == FeedSocketPhase::None || phase == FeedSocketPhase::Closed) {
        step = {WatchdogAction::Reconnect, 0};
    } else if (step.idleCount > 2 * idleTimeout) {
        step.action = WatchdogAction::ResetHung;
    }
    return step;
}

FeedEndpoint adoptSocketEndpoint(const FeedEndpoint &primary, const FeedEndpoint &secondary,
                                 const FeedEndpoint &socket)
{
    FeedEndpoint adopted = primary;
    // A value equal to either known one leaves the primary's in place.
    if (socket.address != primary.address && socket.address != secondary.address)
        adopted.address = socket.address;
    if (socket.port != primary.port && socket.port != secondary.port)
        adopted.port = socket.port;
    return adopted;
}
