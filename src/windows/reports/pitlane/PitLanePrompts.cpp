/*
 * Converts between ticks and prompt text and checks the answers; an empty optional tells the
 * caller to keep its old value.
 */
#include "windows/reports/pitlane/PitLanePrompts.h"

#include "common/NumberText.h"
#include "common/TimeText.h"

#include <limits>

namespace PitLanePrompts {

QString timeStartText(qint32 ticks, int ticksPerMs)
{
    return SecondsToTimeText(double(ticks) / 1000.0 / std::max(1, ticksPerMs), true, 3);
}

std::optional<qint32> timeAnswer(const QString &answer, int ticksPerMs)
{
    // Multiplied in 64 bits so the check below can see an overflow: at 10 ticks per ms, 214748365
    // ms is just too much.
    const qint64 ticks = qint64(TimeTextToMs(answer)) * std::max(1, ticksPerMs);
    if (ticks > std::numeric_limits<qint32>::max() || ticks < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return qint32(ticks);
}

std::optional<int> refreshRateAnswer(const QString &answer)
{
    const std::optional<qint32> interval = ReadInt32(answer);
    if (!interval || *interval < 0)
        return std::nullopt;
    return *interval;
}

} // namespace PitLanePrompts
