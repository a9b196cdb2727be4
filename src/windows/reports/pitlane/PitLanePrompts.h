#pragma once

#include <QString>
#include <optional>

// The monitor's three prompts: the start texts and what the answers store.
namespace PitLanePrompts {

// The time the box starts with: the ticks as compact seconds with 3 decimals.
QString timeStartText(qint32 ticks, int ticksPerMs);
// The ticks of a time answer: a text that is not a time gives 0; none when the ticks overflow 32 bits
// (the time stays as it was).
std::optional<qint32> timeAnswer(const QString &answer, int ticksPerMs);
// The update interval of a "Refresh Rate" answer: a whole number of ms ≥ 0; none for anything else.
std::optional<int> refreshRateAnswer(const QString &answer);

} // namespace PitLanePrompts
