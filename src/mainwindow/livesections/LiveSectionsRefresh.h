#pragma once

#include "mainwindow/livesections/LiveSectionsContext.h"

#include <QString>

class GridModel;
struct LiveRowWrites;

// Paints one row's writes into the live sections grid: each cell of a column wider than 0 keeps its text
// with the style the painter chose (see GridModel::setPaintedCell); the row is added when missing.
void PaintLiveRow(GridModel &grid, const LiveRowWrites &writes, const QString &carNumber,
                  const LiveSectionsContext &context);

struct LiveSectionsRefresh
{
    bool ran = false;              // the track has sections
    int rows = 0;                  // car rows written or kept empty
    bool checkShowAllCars = false; // nothing to show and no followed car: "Show All Cars" should be checked
    LiveColumns columns;           // the grid's columns as the refresh found them, for the best splits fill
};

// A new session's grid: the rows below the titles emptied, five of them kept; the columns stay.
void ClearLiveSections(GridModel &grid);

// One refresh of the live sections grid: the cars chosen by the options in track, projected or results
// order, one row each; the rows below the last car are emptied and stay. Nothing without track sections.
LiveSectionsRefresh RefreshLiveSections(GridModel &grid, const LiveSectionsContext &context);
