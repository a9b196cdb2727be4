#include "graphs/GraphRace.h"

#include "session/ModelGlobals.h"
#include "windows/graphs/GraphMenuActions.h"

GraphRace::GraphRace()
{
    view.resize(1200, 700);
}

QString GraphRace::addSectionItems()
{
    AddSectionItems(window, 1);
    if (Track.SectionList.isEmpty())
        return {};
    return SectionItemName(Track.SectionList[Track.SectionList.size() / 2].Alias);
}

void GraphRace::measureBuild(benchmark::State &state, void (*builder)(GraphBuild &))
{
    const bool draw = state.range(0) != 0;
    for (auto _ : state) {
        GraphBuild build{window, window.chart};
        builder(build);
        window.chart.truncateSeries(build.counter);
        if (draw)
            view.setDoc(window.chart);
    }
    qint64 points = 0;
    for (const ChartSeries &series : window.chart.allSeries())
        points += series.count();
    state.counters["series"] = window.chart.seriesCount();
    state.counters["points"] = double(points);
    state.SetLabel(draw ? "build + setDoc" : "build");
}
