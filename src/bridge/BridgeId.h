#pragma once

#include <QLatin1StringView>

// The two helper connections: the timing bridge carries the timing data and every command for the timing
// server, the telemetry bridge the telemetry server's.
enum class BridgeId { Timing, Telemetry };

inline constexpr BridgeId BridgeIds[] = {BridgeId::Timing, BridgeId::Telemetry};

// The socket's name, part of texts the user sees and of the day log.
inline QLatin1StringView bridgeSocketName(BridgeId bridge)
{
    return bridge == BridgeId::Timing ? QLatin1StringView("OdranBridgeClient")
                                      : QLatin1StringView("OdranBridgeClient2");
}
