#pragma once

#include "bridge/BridgeId.h"

#include <QString>
#include <array>
#include <atomic>
#include <optional>

class BridgeClient;

// The backlog throttle: when received text piles up faster than the message threads decode it, the helper
// is told to pause longer between its lines ("$SLEEPTIME"), in four steps, and gets its base pace back only
// once the backlog has nearly gone. The level functions are pure; BridgeThrottle holds the levels.
namespace BridgeThrottleLevels {

inline constexpr int MaxLevel = 4;
// Below this many waiting characters the level returns to 0.
inline constexpr qsizetype ReleaseBelow = 262144;

using SleepTable = std::array<int, MaxLevel + 1>;

// Entry 0 is the base pace, entries 1 to 4 the larger of their own floor (1, 5, 10, 100 ms) and the base.
SleepTable BuildThrottleSleepTable(int normalSleepTime);
// The level for `backlog` characters: 0 below ReleaseBelow; otherwise never lower than `current`, raised
// past every threshold the backlog exceeds (1048576, 4194304, 16777216, 67108864).
int levelFor(int current, qsizetype backlog);
// The day-log text of a level change, after the time stamp.
QString logText(QStringView bridgeName, qsizetype backlog, int sleepTime, int level);

} // namespace BridgeThrottleLevels

// The throttle levels of both bridges and the base pace. Levels are written by the socket thread (which
// checks after each received event and when the watchdog asks) and by the connect dialogue; any thread
// reads them.
class BridgeThrottle
{
public:
    explicit BridgeThrottle(BridgeClient &client);

    std::atomic<int> BridgeThrottleLevel = 0;
    std::atomic<int> BridgeThrottleLevel2 = 0;
    std::atomic<int> &level(BridgeId bridge)
    {
        return bridge == BridgeId::Timing ? BridgeThrottleLevel : BridgeThrottleLevel2;
    }

    // The base pace ("OdranThrottleBaseSleepTime"); rebuilds the sleep table.
    void setNormalSleepTime(int ms);
    int NormalSleepTime() const { return m_table[0].load(); }
    // The "$SLEEPTIME" of a level.
    int sleepTime(int level) const;

    // Socket thread: measures both backlogs and adjusts the levels (CheckBridgeThrottle).
    void CheckBridgeThrottle();
    // Socket thread: one bridge's level for its backlog; a change sends its "$SLEEPTIME" straight to that
    // bridge's socket (when it is on and connected) and is logged either way.
    void AdjustBridgeThrottle(BridgeId bridge, qsizetype backlog);

private:
    BridgeClient &m_client;
    std::array<std::atomic<int>, BridgeThrottleLevels::MaxLevel + 1> m_table;
};
