#pragma once

#include "session/FlagRecords.h"
#include "session/LapRecords.h"

#include <QString>
#include <optional>

// The session as it stood at an earlier elapsed time, rebuilt from what the live model recorded (every
// car's laps and line crossings, the flag periods) into ReplayState, which the display view then shows
// while the live session goes on. The live model is only read: the copy's lists that its own routines write
// get storage of their own, and the lap lists they only read stay shared with the live cars.

// Index of the last flag period that started at or before `ticks`; -1 when there is none.
int FindFlagPeriodAt(const ArrayOfFlagInfo &periods, qint64 ticks);
// Index of the last crossed slot (elapsed time above 0) among slots 0 .. `lastIndex` that was crossed before
// `ticks`; -1 when there is none.
int FindCrossingBefore(const DynArray<TCrossingInfo> &crossings, int lastIndex, qint64 ticks);

// The moment to show, in ticks. Stepping: the copy's time moved by the timer interval times the speed (a
// negative result means back to live). Go To: a typed time; none when it is outside the 32-bit range of
// ticks (text that is no time reads as 0). Position bar: its share of the live elapsed time.
qint64 SteppedReplayTicks(double copySeconds, int intervalMs, int speed, int ticksPerMs);
std::optional<qint64> GoToReplayTicks(const QString &text, int ticksPerMs);
qint64 PositionReplayTicks(int position, int maximum, double liveElapsedSeconds, int ticksPerMs);

// Builds the copy of the session at `ticks` (elapsed time in feed ticks, at least 0), makes replay viewing
// active and points the display view at the copy. Returns the last car whose lap in progress had no usable
// line crossing as "No Line Crossing Found for Car #<number> @ <clock>", else an empty text.
QString BuildReplayCopy(qint64 ticks);
// Back to the live model.
void LeaveReplayCopy();
