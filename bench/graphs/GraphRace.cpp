#include "graphs/GraphRace.h"

#include "session/ModelGlobals.h"
#include "windows/graphs/GraphMenuActions.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Views of the fixtures, deleted by the application's post routines, which its destructor runs before the
// windowing the views draw on goes away.
QList<QPointer<QtChartView>> &views()
{
    static QList<QPointer<QtChartView>> kept;
    return kept;
}

void deleteViews()
{
    for (const QPointer<QtChartView> &view : std::as_const(views()))
        delete view.data();
    views().clear();
}

} // namespace

GraphRace::GraphRace()
    : view(new QtChartView)
{
    if (views().isEmpty())
        qAddPostRoutine(deleteViews);
    views().append(view);
    view->resize(1200, 700);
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
            view->setDoc(window.chart);
    }
    qint64 points = 0;
    for (const ChartSeries &series : window.chart.allSeries())
        points += series.count();
    state.counters["series"] = window.chart.seriesCount();
    state.counters["points"] = double(points);
    state.SetLabel(draw ? "build + setDoc" : "build");
}
