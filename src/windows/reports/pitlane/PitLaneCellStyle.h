#pragma once

#include "ui/grid/CellStyle.h"
#include "windows/reports/pitlane/PitLaneMonitorModel.h"

class GridModel;

// What the monitor's cell colours depend on besides the grid.
struct PitLanePaint
{
    const TPitLaneArray *live = nullptr; // PitLaneCars: only its rows are painted
    QString followedCars;
    QString runType;       // "R": lapped cars are marked
    QString teamCarNumber; // its row is never shaded
    bool shadedRows = true;
    int rowsToShade = 1;
    qint32 minimumRequiredPitTime = 0; // ticks
    qint32 pitBoxToPitOutTime = 0;     // ticks
    qint32 gapThreshold = 0;           // ticks
    int ticksPerMs = 1;
    TColor titleColor = clSilver;
    TColor teamCarColor = clAqua;
};

// The session's values as the drawing reads them now (the live list given).
PitLanePaint CurrentPitLanePaint(const PitLaneMonitorModel &model, bool shadedRows);

// The look of one cell of the pit lane monitor: the marker letters at the start of the live columns'
// texts become colours and go, a car in the pit lane is boxed in blue, cars under yellow, followed cars,
// lapped cars, pit entries under yellow and the countdown get their colours. Frozen columns keep their
// letters.
CellStyle PitLaneCellStyle(const GridModel &grid, int column, int row, const PitLanePaint &paint);
