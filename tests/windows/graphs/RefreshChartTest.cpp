#include "windows/graphs/RefreshChart.h"

#include "GraphFixture.h"
#include "platform/TextLog.h"
#include "windows/graphs/CarListCommands.h"

namespace {

// A builder that draws one line series per car, titled with the car number.
void lineBuilder(GraphBuild &build)
{
    build.beginBuilder(SeriesKind::Line);
    for (const QString &car : std::as_const(build.window.CarList)) {
        ChartSeries &series = build.takeSeries(SeriesKind::Line);
        series.clear();
        series.title = car;
    }
}

} // namespace

class RefreshChartTest : public GraphFixture
{
protected:
    RefreshChartTest()
    {
        // Every row records that it ran; the lap time chart draws its lines.
        for (GraphBuilderRow &row : window.builders)
            row.build = [this, name = row.name](GraphBuild &) { ran << name; };
        builder(QStringLiteral("BuildLapTimeAnalysis")) = [this](GraphBuild &build) {
            ran << QStringLiteral("BuildLapTimeAnalysis");
            loopSeen = build.loop;
            lineBuilder(build);
        };
        for (GraphOverlayRow &row : window.overlays) {
            row.build = [this, name = row.name](GraphBuild &build) {
                ran << name;
                build.takeSeries(SeriesKind::Line).title = name;
            };
        }
    }

    GraphStep &builder(const QString &name)
    {
        for (GraphBuilderRow &row : window.builders) {
            if (row.name == name)
                return row.build;
        }
        throw std::logic_error("no such builder");
    }

    QStringList seriesTitles() const
    {
        QStringList titles;
        for (const ChartSeries &series : window.chart.allSeries())
            titles << series.title;
        return titles;
    }

    QStringList ran;
    int loopSeen = -1;
};

// A window that is not shown to the user - hidden, or docked on a tab that is not in front - is left as it
// is by every refresh, the timer's included.
TEST_F(RefreshChartTest, WindowNotShownIsUntouched)
{
    addCar("1", "GT", true);
    window.chart.addSeries(SeriesKind::Point).title = QStringLiteral("kept");
    window.caption = QStringLiteral("Laptime Chart");
    shown = false;
    for (RefreshSender sender : {RefreshSender::None, RefreshSender::MainWindow, RefreshSender::ResultsGrid,
                                 RefreshSender::MenuItem, RefreshSender::Shown, RefreshSender::Chart})
        RefreshChart(window, sender);
    window.tmrUpdate.OnTimer();
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(window.CarList.isEmpty());
    EXPECT_EQ(seriesTitles(), QStringList{"kept"});
    EXPECT_EQ(window.caption, u"Laptime Chart");
}

// Pause holds back only refreshes without a sender, marking the caption once; the menu and the timer draw.
TEST_F(RefreshChartTest, PauseMarksTheCaptionOnce)
{
    addCar("1", "GT", true);
    window.caption = QStringLiteral("Laptime Chart");
    window.menu.setChecked(QStringLiteral("mnuPause"));
    RefreshChart(window, RefreshSender::None);
    RefreshChart(window, RefreshSender::None);
    EXPECT_EQ(window.caption, u"Laptime Chart (PAUSED)");
    EXPECT_EQ(draws, 0);

    RefreshChart(window, RefreshSender::MenuItem);
    window.tmrUpdate.OnTimer();
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(ran, (QStringList{"BuildLapTimeAnalysis", "BuildLapTimeAnalysis"}));
    EXPECT_EQ(window.caption, u"Laptime Chart (PAUSED)");
}

// The car-list choices, each walking the displayed list in its order.
TEST_F(RefreshChartTest, CarListByChoice)
{
    struct Case
    {
        const char *name;
        const char *choice; // nullptr: none of the car-list items checked
        bool ownCar;
        QStringList expected;
        bool synchronized; // "Synchronize Car List" checked afterwards
    };
    const Case cases[] = {
        {"no choice: the checked cars", nullptr, false, {"9", "3", "5"}, true},
        {"all cars but the safety car and cars without a class",
         "mnuSelectAllCars",
         false,
         {"9", "3", "4", "5"},
         false},
        {"cars on track", "mnuCarsOnTrack", false, {"9", "4", "SC", "77"}, false},
        {"my class", "mnuMyClass", true, {"4", "5"}, false},
        {"my class without an own car", "mnuMyClass", false, {"9", "3", "5"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetModelGlobals();
        addCar("9", "GT", true);
        addCar("3", "GT", true, QStringLiteral("IN PIT"));
        addCar("4", "LMP", false);
        addCar("SC", "Safety", false);
        addCar("5", "LMP", true, QStringLiteral("IN PIT"));
        addCar("77", "", false);
        if (c.ownCar)
            TeamCar = LiveCompetitors[2];
        window.menu.setChecked(QStringLiteral("mnuSynchronizeCarList"), false);
        if (c.choice)
            window.menu.setChecked(QLatin1String(c.choice));
        RefreshChart(window, RefreshSender::None);
        EXPECT_EQ(window.CarList, c.expected);
        EXPECT_EQ(checked("mnuSynchronizeCarList"), c.synchronized);
        EXPECT_EQ(loopSeen, 6);
    }
}

// While replay viewing shows its own copy of the list in another order, "My Class" pairs the displayed cars
// with the live ones by number, not by position.
TEST_F(RefreshChartTest, MyClassPairsCarsByNumberDuringReplay)
{
    addCar("1", "GT");
    addCar("2", "LMP");
    addCar("3", "LMP");
    TeamCar = LiveCompetitors[1];
    for (int live : {2, 0, 1})
        ReplayState.Competitors.append(LiveCompetitors[live]);
    ReplayState.Active = true;
    SelectDisplayView();
    window.menu.setChecked(QStringLiteral("mnuMyClass"));
    RefreshChart(window, RefreshSender::None);
    EXPECT_EQ(window.CarList, (QStringList{"3", "2"}));
}

// "Custom Car List": blanks and commas separate the cars; an empty answer leaves the list empty, and the
// refresh then takes the checked cars.
TEST_F(RefreshChartTest, CustomCarList)
{
    addCar("5", "GT", true);
    dialogs.queueInput(QStringLiteral("12 7,,33"));
    click("mnuCustomCarList");
    EXPECT_TRUE(checked("mnuCustomCarList"));
    EXPECT_EQ(window.CarList, (QStringList{"12", "7", "33"}));
    EXPECT_EQ(seriesTitles(), (QStringList{"12", "7", "33"}));
    EXPECT_EQ(loopSeen, 0); // a kept custom list leaves the loop position alone

    // The list is offered as it stands, joined by commas; the next refresh keeps it.
    dialogs.queueInput(std::nullopt);
    click("mnuCustomCarList");
    EXPECT_EQ(dialogs.questions().last().defaultText, u"12,7,33");
    RefreshChart(window, RefreshSender::None);
    EXPECT_EQ(window.CarList, (QStringList{"12", "7", "33"}));

    dialogs.queueInput(QString());
    click("mnuCustomCarList");
    EXPECT_TRUE(checked("mnuSynchronizeCarList"));
    EXPECT_EQ(window.CarList, QStringList{"5"});
}

// Series the refresh did not use go from the end; the ones it used keep their places.
TEST_F(RefreshChartTest, UnusedSeriesRemovedFromTheEnd)
{
    for (const char *number : {"1", "2", "3"})
        addCar(number, "GT", true);
    for (int i = 0; i < 6; ++i)
        window.chart.addSeries(SeriesKind::Line).title = QStringLiteral("old %1").arg(i);
    window.menu.setChecked(QStringLiteral("mnuvsTimeOfDay"));
    window.menu.setChecked(QStringLiteral("mnuTrackTemp"));
    RefreshChart(window, RefreshSender::None);
    EXPECT_EQ(seriesTitles(), (QStringList{"1", "2", "3", "BuildTrackTemp"}));
    EXPECT_EQ(draws, 1);
}

// No car chosen: the chart type's title and no builder; the overlays still draw.
TEST_F(RefreshChartTest, NoCarsSelected)
{
    struct Case
    {
        const char *type;
        const char *title;
    };
    const Case cases[] = {
        {"mnuAverageLaptimes", "No cars selected."},
        {"mnuGapAnalysis", "Gap Analysis - no cars selected."},
        {"mnuGapToLeaderAnalysis", "Gap To Leader Analysis - no cars selected."},
        {"mnuLapDiffAnalysis", "Lap Diff Analysis - no cars selected."},
        {"mnuWeather", "Weather"},
    };
    window.chart.addSeries(SeriesKind::Point);
    window.menu.setChecked(QStringLiteral("mnuvsTimeOfDay"));
    window.menu.setChecked(QStringLiteral("mnuTrackTemp"));
    for (const Case &c : cases) {
        ran.clear();
        window.menu.setChecked(QLatin1String(c.type));
        RefreshChart(window, RefreshSender::None);
        EXPECT_EQ(window.chart.title, QStringList{QLatin1String(c.title)});
        EXPECT_EQ(ran, QStringList{"BuildTrackTemp"}) << c.type;
        EXPECT_EQ(seriesTitles(), QStringList{"BuildTrackTemp"});
    }
}

// The first row whose condition holds runs, and only it; "Gap Analysis" restored outside a race has none.
TEST_F(RefreshChartTest, OneBuilderByChartType)
{
    struct Case
    {
        QStringList checks;
        const char *runType;
        QStringList expected;
    };
    const Case cases[] = {
        {{"mnuGapAnalysis"}, "R", {"BuildGapAnalysis"}},
        {{"mnuGapAnalysis"}, "P", {}},
        {{"mnuGapToClassLeaderAnalysis"}, "R", {"BuildGapToLeader"}},
        {{"mnuLapTimeAnalysis", "mnuvsLSP"}, "R", {"BuildLapTimeVsLSP"}},
        {{"mnuLapTimeAnalysis", "mnuVsLap"}, "R", {"BuildLapTimeAnalysis"}},
        {{"mnuP2PUsedPerSection"}, "R", {"BuildP2PUsedPerSection"}},
        {{"mnuTelemetry"}, "R", {"BuildTelemetry"}},
        {{"mnuWeather"}, "R", {}},
    };
    addCar("1", "GT", true);
    for (const Case &c : cases) {
        ran.clear();
        LiveSessionInfo.RunType = QLatin1String(c.runType);
        for (const QString &item : c.checks)
            window.menu.setChecked(item);
        RefreshChart(window, RefreshSender::None);
        EXPECT_EQ(ran, c.expected) << c.checks.join(u'+').toStdString() << " " << c.runType;
    }
    // Without a builder only the overlays remain.
    EXPECT_EQ(window.chart.seriesCount(), 0);
}

// A builder that fails still leaves no stale series and draws once; the log and the caption name it until a
// refresh ends normally.
TEST_F(RefreshChartTest, FailingBuilderStillFinishesTheChart)
{
    for (const char *number : {"1", "2"})
        addCar(number, "GT", true);
    for (int i = 0; i < 5; ++i)
        window.chart.addSeries(SeriesKind::Line);
    window.caption = QStringLiteral("Laptime Chart");
    LogFile().clearRecentLines();
    builder(QStringLiteral("BuildLapTimeAnalysis")) = [](GraphBuild &build) {
        build.beginBuilder(SeriesKind::Line);
        build.takeSeries(SeriesKind::Line).title = QStringLiteral("1");
        throw std::runtime_error("broken lap");
    };
    RefreshChart(window, RefreshSender::None);
    EXPECT_EQ(seriesTitles(), QStringList{"1"});
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(LogFile().recentLines().contains(u"*** Error in BuildLapTimeAnalysis: broken lap"));
    EXPECT_EQ(window.caption, u"Laptime Chart - *** Error in BuildLapTimeAnalysis: broken lap");

    builder(QStringLiteral("BuildLapTimeAnalysis")) = lineBuilder;
    RefreshChart(window, RefreshSender::None);
    EXPECT_EQ(window.caption, u"Laptime Chart");
    EXPECT_EQ(seriesTitles(), (QStringList{"1", "2"}));
}

// A car added from another window joins the list after the series beyond the list are dropped.
TEST_F(RefreshChartTest, AddCarToGraph)
{
    window.CarList = {"1"};
    for (int i = 0; i < 3; ++i)
        window.chart.addSeries(SeriesKind::Line);
    EXPECT_EQ(AddCarToGraph(window, QStringLiteral("8")), 1);
    EXPECT_EQ(window.chart.seriesCount(), 1);
    EXPECT_EQ(window.CarList, (QStringList{"1", "8"}));
    EXPECT_EQ(AddCarToGraph(window, QStringLiteral("8")), -1);
    EXPECT_EQ(draws, 0);
}
