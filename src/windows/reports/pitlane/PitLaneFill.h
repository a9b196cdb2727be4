#pragma once

#include "windows/reports/pitlane/PitLaneMonitorModel.h"

class GridModel;

// What the fill reads of the session besides the two lists.
struct PitLaneFillContext
{
    int ticksPerMs = 1;
    int decimals = 3;
    double elapsedSeconds = 0.0;       // the session's current elapsed time
    qint32 minimumRequiredPitTime = 0; // ticks
    qint64 referenceLapTime = 0;       // ticks; 0: none
};

// The session's values as the fill reads them now.
PitLaneFillContext CurrentPitLaneFillContext();

// Writes the grid from the frozen and the live list, each column by its title, with the marker letters
// that the cell style turns into colours ("R" short gap, "G" leader, "P" in the pit lane, ...). Paused, it
// only puts "PAUSED - " in the caption; a fill that is already running sets a floating caption to "?".
void FillPitLaneGrid(GridModel &grid, PitLaneMonitorModel &model, const PitLaneFillContext &context);
