#pragma once

#include "support/EnduranceRace.h"
#include "ui/widgets/QtChartView.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphWindowState.h"

// The kept race with a graph window and a view for its chart; the graph benchmarks derive their fixtures
// from it.
struct GraphRace : EnduranceRace
{
    GraphRace();

    // Adds the window's section items; the item name of the track's middle section (empty without sections).
    QString addSectionItems();

    // What a measured refresh follows.
    enum class Refresh {
        NewLaps,      // every car completed one more lap since the last refresh
        Rebuild,      // the chart is built anew, as after its type, cars or options changed
        FirstRefresh, // the chart is built anew from the whole logs, as after the window opened or laps were
                      // edited
    };

    // Times a refresh of the window's chart with `builder`, the view taking the chart as well when the
    // benchmark's argument is 1: at hour 1 of the race (cut from the kept race) and, in the benchmark's
    // loop, at hour 24; each hour's race grows by ten laps at most. Counters: h1 and h24 (ms per refresh),
    // their ratio, and the chart's series and points at hour 24.
    void measureBuild(benchmark::State &state, void (*builder)(GraphBuild &),
                      Refresh refresh = Refresh::NewLaps);

    // The whole race back in the live model, as loaded: the cars, the lap order table, the session record and
    // the orders CutLiveRaceAtHour builds again.
    void restoreWholeRace() const;

    GraphWindowState window;
    ArrayOfCompetitors wholeRace;               // the cars as loaded, their laps shared with the model's
    DynArray<DynArray<TLapInfo>> wholeLapOrder; // the lap order table of the whole race, once built
    TSessionInfo wholeSession;
    TArrayOfScoreboard wholeResultsOrder;
    TArrayOfScoreboard wholeBestTimeOrder;
    ArrayOfLeaders wholeClassLeaders;
    int32_t wholeTeamCar = -1;
    // The fixture lives in a static, past main's application: the view is deleted as the application ends.
    QtChartView *view;
};
