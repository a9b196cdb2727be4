#pragma once

#include <QString>

// The feed may name timelines the track does not have yet (weather sensors, the timeline message); each new
// label adds one, up to this many per track, so a hostile feed cannot grow the track without end.
inline constexpr int MaxFeedTimeLines = 256;

// Index of the timeline of that label in Track, added when missing; -1 (logged under `step`) when the track
// is full or the label is empty.
int FindOrAddFeedTimeLine(const QString &label, const QString &step);
