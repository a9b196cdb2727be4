#include "graphs/GraphRace.h"

#include "session/ModelGlobals.h"
#include "support/EnduranceHours.h"
#include "windows/graphs/GraphMenuActions.h"

#include <QChart>
#include <QCoreApplication>
#include <QPointer>
#include <chrono>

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
    : wholeRace(LiveCompetitors.copy())
    , view(new QtChartView)
{
    if (views().isEmpty())
        qAddPostRoutine(deleteViews);
    views().append(view);
    view->resize(1200, 700);
    // The view stays hidden, so that no refresh paints; its chart is given the view's size all the same, as
    // a shown window's chart takes it. Left at Qt Charts' own size, the plot is some 30 pixels wide.
    view->chart()->resize(view->size());
}

QString GraphRace::addSectionItems()
{
    AddSectionItems(window, 1);
    if (Track.SectionList.isEmpty())
        return {};
    return SectionItemName(Track.SectionList[Track.SectionList.size() / 2].Alias);
}

void GraphRace::restoreWholeRace() const
{
    LiveCompetitors = wholeRace.copy();
    LapOrderTable = wholeLapOrder;
    LiveSessionInfo = wholeSession;
    ResultsOrder = wholeResultsOrder.copy();
    BestTimeOrder = wholeBestTimeOrder.copy();
    ClassLeaders = wholeClassLeaders.copy();
    TeamCarIndex = wholeTeamCar;
}

void GraphRace::measureBuild(benchmark::State &state, void (*builder)(GraphBuild &), Refresh refresh)
{
    const bool draw = state.range(0) != 0;
    const auto refreshOnce = [&] {
        if (refresh == Refresh::NewLaps)
            repeatLastLaps();
        else if (refresh == Refresh::Rebuild)
            window.lapProgress.clear();
        else
            window.forgetLaps();
        // As the window's refresh does.
        if (draw)
            view->releasePoints();
        GraphBuild build{window, window.chart};
        builder(build);
        window.chart.truncateSeries(build.counter);
        if (draw)
            view->setDoc(window.chart);
    };
    // The race goes back to its hour every few refreshes (untimed), so that the new laps grow it little.
    constexpr int RefreshesPerStart = 10;
    // Each hour starts from the loaded race with the chart built once (untimed), as the window has it open.
    if (wholeLapOrder.isEmpty()) {
        wholeLapOrder = LapOrderTable;
        wholeSession = LiveSessionInfo;
        wholeResultsOrder = ResultsOrder.copy();
        wholeBestTimeOrder = BestTimeOrder.copy();
        wholeClassLeaders = ClassLeaders.copy();
        wholeTeamCar = TeamCarIndex;
    }
    const auto startAt = [&](bool firstHour) {
        restoreWholeRace();
        if (firstHour)
            CutLiveRaceAtHour(1);
        // The lap lists of the model's own with room for the new laps, so that adding them copies no lap
        // list, as the decoder's appends seldom do.
        for (TCompetitorInfo &car : LiveCompetitors) {
            const qsizetype laps = car.LapList.size();
            car.LapList.setLength(laps + 2 * RefreshesPerStart);
            car.LapList.setLength(laps);
        }
        window.lapProgress.clear();
        GraphBuild build{window, window.chart};
        builder(build);
        window.chart.truncateSeries(build.counter);
    };

    using Clock = std::chrono::steady_clock;
    const auto timedRefresh = [&] {
        const Clock::time_point start = Clock::now();
        refreshOnce();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    double hourOneMs = 0;
    int hourOneRuns = 0;
    while (hourOneRuns < 5 * RefreshesPerStart || hourOneMs < 300) {
        if (hourOneRuns % RefreshesPerStart == 0)
            startAt(true);
        hourOneMs += timedRefresh();
        ++hourOneRuns;
    }
    const double hourOne = hourOneMs / hourOneRuns;

    double hourTwentyFourMs = 0;
    int hourTwentyFourRuns = 0;
    for (auto _ : state) {
        if (hourTwentyFourRuns % RefreshesPerStart == 0) {
            state.PauseTiming();
            startAt(false);
            state.ResumeTiming();
        }
        hourTwentyFourMs += timedRefresh();
        ++hourTwentyFourRuns;
    }
    const double hourTwentyFour = hourTwentyFourMs / std::max(hourTwentyFourRuns, 1);

    qint64 points = 0;
    for (const ChartSeries &series : window.chart.allSeries())
        points += series.count();
    state.counters["series"] = window.chart.seriesCount();
    state.counters["points"] = double(points);
    state.counters["h1_ms"] = hourOne;
    state.counters["h24_ms"] = hourTwentyFour;
    state.counters["ratio"] = hourOne > 0 ? hourTwentyFour / hourOne : 0;
    state.SetLabel(QStringLiteral("%1%2")
                       .arg(refresh == Refresh::NewLaps   ? QStringLiteral("a lap more")
                            : refresh == Refresh::Rebuild ? QStringLiteral("rebuild")
                                                          : QStringLiteral("first refresh"),
                            draw ? QStringLiteral(" + setDoc") : QString())
                       .toStdString());
    // The next benchmark starts from the race as loaded.
    restoreWholeRace();
    window.lapProgress.clear();
}
