#pragma once

#include "mainwindow/livesections/BestSplitsGrid.h"
#include "mainwindow/livesections/LiveSectionsLayout.h"
#include "mainwindow/livesections/LiveSectionsRefresh.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"

// The live sections grid and the best splits grid under it, filled from the model as the main window fills
// them with every car shown and three decimals.
struct FilledLiveSections
{
    FilledLiveSections()
    {
        options.showAllCars = true;
        options.digits = 3;
        const FixedTextMetrics metrics;
        ResetLiveSectionColumns(live, {Track, options, metrics, LiveSessionInfo.RunType});
        SetupFastestSplitsColumns(fastest, live, Track, options, QString());
        SelectDisplayView();
        LiveSectionsContext context = LiveSectionsContext::fromModel(options, GridPaintSettings());
        const LiveSectionsRefresh refresh = RefreshLiveSections(live, context);
        ran = refresh.ran;
        UpdateFastestSplits(fastest, refresh.columns, context);
    }

    LiveSectionsOptions options;
    GridModel live;
    GridModel fastest;
    bool ran = false; // the track has sections
};
