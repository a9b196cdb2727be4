/*
 * Picks a throttle level from the amount of waiting text and tells the helper to change its pause
 * when the level changes. CheckBridgeThrottle() measures the backlogs, AdjustBridgeThrottle()
 * compares the level from levelFor() with the stored one, and the pause comes from a table built
 * from the base pace.
 */
#include "bridge/BridgeThrottle.h"

#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeSocketWorker.h"

namespace BridgeThrottleLevels {

namespace {

// The backlog above which each level from 1 is reached, and the least pause of that level.
constexpr qsizetype Thresholds[MaxLevel + 1] = {0, 1048576, 4194304, 16777216, 67108864};
constexpr int Floors[MaxLevel + 1] = {0, 1, 5, 10, 100};

} // namespace

// A base of 2 gives 2, 2, 5, 10, 100; a base of 20 gives 20, 20, 20, 20, 100. A negative base
// counts as 0.
SleepTable BuildThrottleSleepTable(int normalSleepTime)
{
    const int base = std::max(0, normalSleepTime);
    SleepTable table{};
    table[0] = base;
    for (int level = 1; level <= MaxLevel; ++level)
        table[level] = std::max(Floors[level], base);
    return table;
}

// From level 0, 5000000 characters pass two thresholds and give level 2; at 300000 it stays 2, and
// at 200000 it drops to 0. The gap keeps the level from flickering.
int levelFor(int current, qsizetype backlog)
{
    if (backlog < ReleaseBelow)
        return 0;
    int level = std::clamp(current, 0, MaxLevel);
    // The level test comes first and keeps level + 1 inside the array.
    while (level < MaxLevel && backlog > Thresholds[level + 1])
        ++level;
    return level;
}

QString logText(QStringView bridgeName, qsizetype backlog, int sleepTime, int level)
{
    return QStringLiteral("*** %1 throttle: backlog %2 chars, $SLEEPTIME %3 (level %4)")
        .arg(bridgeName)
        .arg(backlog)
        .arg(sleepTime)
        .arg(level);
}

} // namespace BridgeThrottleLevels

using namespace BridgeThrottleLevels;

BridgeThrottle::BridgeThrottle(BridgeClient &client)
    : m_client(client)
{
    setNormalSleepTime(2);
}

// Only the table changes here; a bridge is sent the new pace at its next level change.
void BridgeThrottle::setNormalSleepTime(int ms)
{
    const SleepTable table = BuildThrottleSleepTable(ms);
    for (int level = 0; level <= MaxLevel; ++level)
        m_table[level] = table[level];
}

int BridgeThrottle::sleepTime(int level) const
{
    return m_table[std::clamp(level, 0, MaxLevel)].load();
}

void BridgeThrottle::CheckBridgeThrottle()
{
    // The dispatcher's taken text is read without its lock: the backlog is an estimate.
    const qsizetype taken = m_client.dispatcher().unprocessedLength();
    const qsizetype timing = taken + m_client.instream.length();
    const BridgeOptions options = m_client.options();
    AdjustBridgeThrottle(BridgeId::Timing, timing);
    // Without a telemetry thread both bridges are judged by the same backlog.
    if (options.telemetryBridgeOn)
        AdjustBridgeThrottle(BridgeId::Telemetry,
                             options.telemThread ? taken + m_client.instream2.length() : timing);
}

void BridgeThrottle::AdjustBridgeThrottle(BridgeId bridge, qsizetype backlog)
{
    std::atomic<int> &current = level(bridge);
    const int next = levelFor(current, backlog);
    if (next == current.load())
        return;
    const int sleep = sleepTime(next);
    const BridgeOptions options = m_client.options();
    if (bridge == BridgeId::Timing ? options.timingBridgeOn : options.telemetryBridgeOn)
        m_client.socketWorker().sendLine(bridge, BridgeCommands::sleepTime(sleep));
    current = next;
    m_client.Logfile.writeEvent(
        logText(bridge == BridgeId::Timing ? u"Odran Bridge" : u"Odran Bridge 2", backlog, sleep, next));
}
