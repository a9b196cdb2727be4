#pragma once

#include "maps/analysis/MapDrawContext.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"

#include <QString>
#include <functional>
#include <optional>

// The display a map draws, from the checks of its "Display Type" radio items and "Summary Format".
enum class TMapDisplayType {
    mdtCompare2Laps,
    mdtSummary,
    mdtVsBestLap,
    mdtVsBestSplits,
    mdtVsBestRollingLap,
    mdtDefault,
    mdtTelemetry,
};

// The first checked in precedence order; "Summary Format" counts only on the screen. None when no item is
// checked (the pass then draws only the pit lane and the overlay).
std::optional<TMapDisplayType> MapDisplayTypeOf(const std::function<bool(const QString &)> &checked,
                                                bool paper);

// The caption a failing display routine leaves; empty for the comparison, which runs unguarded.
QString DisplayErrorCaption(TMapDisplayType type);

// A display routine: draws into the context's scene and sets its Drawn.
using MapDisplayRoutine = std::function<void(TMapDrawContext &, const TTrackData &, const TSessionInfo &)>;
// The comparison of two laps: the context, the first and second lap and their comparison record.
using MapComparisonRoutine =
    std::function<void(TMapDrawContext &, const TLapTimes &, const TLapTimes &, const TLapTimes &)>;

// The routines of the delta and summary displays, registered by the displays themselves; a type without one
// draws the default display.
struct MapDisplayRoutines
{
    static constexpr int TypeCount = int(TMapDisplayType::mdtTelemetry) + 1;
    MapDisplayRoutine screen[TypeCount];
    MapDisplayRoutine paper[TypeCount];
    MapComparisonRoutine compareScreen;
    MapComparisonRoutine comparePaper;
};
MapDisplayRoutines &RegisteredMapDisplays();
