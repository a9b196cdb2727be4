#include "feed/LapFeedFixture.h"
#include "session/DisplayView.h"
#include "session/LapInfoTable.h"
#include "windows/graphs/AverageLapChart.h"
#include "windows/graphs/GapAnalysis.h"
#include "windows/graphs/GapOnTrackChart.h"
#include "windows/graphs/GraphBuild.h"
#include "windows/graphs/GraphMenuActions.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/LapTimeChart.h"
#include "windows/graphs/PushToPassCharts.h"
#include "windows/graphs/RefreshChart.h"
#include "windows/graphs/SectionChart.h"
#include "windows/graphs/TowChart.h"

#include <cmath>
#include <functional>

namespace {

// A lap chart's options: the builder and the items checked for it.
struct LapChart
{
    const char *name;
    void (*builder)(GraphBuild &);
    std::initializer_list<const char *> items;
    bool section = false;     // the track's middle section checked too
    bool virtualCars = false; // lines behind the lap leaders and a car, a car shifted, 3 laps extrapolated
};

const LapChart Charts[] = {
    {"gap on track", BuildGapOnTrack, {"mnuGapOnTrackAnalysis"}},
    {"gap at each line", BuildGapOnTrack, {"mnuGapOnTrackAnalysis", "mnuGapAtEachLine"}},
    {"gap on track vs time of day", BuildGapOnTrack, {"mnuGapOnTrackAnalysis", "mnuvsTimeOfDay"}},
    {"gap to leader", BuildGapToLeader, {"mnuGapToLeaderAnalysis"}},
    {"gap to class leader", BuildGapToLeader, {"mnuGapToClassLeaderAnalysis"}},
    {"tow per lap", BuildTowAnalysis, {"mnuTowAnalysis"}},
    {"tow per section", BuildTowAnalysis, {"mnuTowAnalysis"}, true},
    {"passes per section", BuildPassesPerSection, {"mnuPassesPerSection"}},
    {"passes per lap", BuildPassesPerLap, {"mnuPassesPerLap"}},
    {"push to pass used per section", BuildP2PUsedPerSection, {"mnuP2PUsedPerSection"}},
    {"lap times", BuildLapTimeAnalysis, {"mnuLapTimeAnalysis", "mnuPitStops", "mnuYellowLaps"}},
    {"lap speeds vs elapsed time",
     BuildLapTimeAnalysis,
     {"mnuLapTimeAnalysis", "mnuGraphAsSpeed", "mnuvsElapsedTime", "mnuExcludeTow"}},
    {"sorted lap times", BuildLapTimeAnalysis, {"mnuLapTimeAnalysis", "mnuSortByLapTimes"}},
    {"average lap times", BuildAverageLaptimes, {"mnuAverageLaptimes"}},
    {"average lap times without tow", BuildAverageLaptimes, {"mnuAverageLaptimes", "mnuExcludeTow"}},
    {"sorted average lap times", BuildAverageLaptimes, {"mnuAverageLaptimes", "mnuSortByLapTimes"}},
    {"gap vs lap leader", BuildGapAnalysis, {"mnuGapAnalysis", "mnuvsLapLeader", "mnuYellowLaps"}},
    {"gap vs lap leader with caution offset, leader on top",
     BuildGapAnalysis,
     {"mnuGapAnalysis", "mnuvsLapLeader", "mnuCautionOffset", "mnuLeaderOnTop"}},
    {"gap vs chosen car vs elapsed time",
     BuildGapAnalysis,
     {"mnuGapAnalysis", "mnuvsSpecificCar", "mnuvsElapsedTime"}},
    {"gap vs average lap", BuildGapAnalysis, {"mnuGapAnalysis", "mnuvsAverageLap", "mnuCautionOffset"}},
    {"gap vs current leader", BuildGapAnalysis, {"mnuGapAnalysis", "mnuvsCurrentLeader"}},
    {"section times", BuildSectionAnalysis, {"mnuSectionAnalysis"}, true},
    {"section speeds vs time of day",
     BuildSectionAnalysis,
     {"mnuSectionAnalysis", "mnuGraphAsSpeed", "mnuvsTimeOfDay", "mnuExcludeTow"},
     true},
    {"gap vs lap leader with virtual cars",
     BuildGapAnalysis,
     {"mnuGapAnalysis", "mnuvsLapLeader"},
     false,
     true},
    {"gap vs chosen car with virtual cars",
     BuildGapAnalysis,
     {"mnuGapAnalysis", "mnuvsSpecificCar"},
     false,
     true},
};

// The simulator's oval race decoded headless; each lap chart is drawn part way through the race in one
// window and carried on to the end, and compared with a window that draws the end of the race at once.
class LapSeriesProgressTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        for (const QByteArray &line : recordedRaceLines())
            process(line);
        BuildLapInfoTable(false);
        ASSERT_GE(LiveCompetitors.size(), 4);
        for (const TCompetitorInfo &car : std::as_const(LiveCompetitors))
            cars.append(car.Number);
        TeamCar = LiveCompetitors[1];
        ASSERT_EQ(LiveSessionInfo.RunType, u"R");
        whole = LiveCompetitors.copy();
    }

    static void choose(GraphWindowState &window, const LapChart &chart, const QStringList &carList)
    {
        window.CarList = carList;
        // The gap analysis's chosen car: the last car, not always the first over the line.
        window.CompareCarNumber = LiveCompetitors.last().Number;
        for (const char *item : chart.items)
            window.menu.setChecked(QLatin1String(item));
        if (chart.section) {
            AddSectionItems(window, 1);
            ASSERT_FALSE(Track.SectionList.isEmpty());
            window.menu.setChecked(SectionItemName(Track.SectionList[Track.SectionList.size() / 2].Alias));
        }
        if (chart.virtualCars) {
            window.VirtualCars = {QStringLiteral("L"), LiveCompetitors[1].Number + u'L',
                                  LiveCompetitors.last().Number + u"G2.5"};
            window.ExtrapolateLaps = 3;
        }
    }

    static void build(GraphWindowState &window, const LapChart &chart)
    {
        GraphBuild step{window, window.chart};
        chart.builder(step);
        window.chart.truncateSeries(step.counter);
    }

    // The race up to its first `laps` laps of each car (a copy of the race: lap lists shrink on their own).
    static void cutTo(int laps)
    {
        for (TCompetitorInfo &car : LiveCompetitors) {
            car.Laps = std::min(car.Laps, laps);
            car.LapList.setLength(std::min<qsizetype>(car.LapList.size(), laps + 1));
        }
    }

    // Draws the race cut to each number of laps in turn in one window, as its refreshes while the race runs.
    void refreshAt(GraphWindowState &window, const LapChart &chart, std::initializer_list<int> cuts)
    {
        for (int laps : cuts) {
            LiveCompetitors = whole.copy();
            cutTo(laps);
            build(window, chart);
        }
    }

    // What a window drawing the race as it stands now at once draws.
    static ChartDoc wholeBuild(const LapChart &chart, const QStringList &carList)
    {
        GraphWindowState fresh;
        choose(fresh, chart, carList);
        build(fresh, chart);
        return fresh.chart;
    }

    static void expectSameSeries(const ChartDoc &drawn, const ChartDoc &expected, const char *name)
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(drawn.seriesCount(), expected.seriesCount());
        qsizetype points = 0;
        for (int s = 0; s < drawn.seriesCount(); ++s) {
            const ChartSeries &a = drawn.series(s);
            const ChartSeries &b = expected.series(s);
            EXPECT_EQ(a.title, b.title);
            ASSERT_EQ(a.count(), b.count()) << a.title.toStdString();
            // The extent the kept series recorded for the axes is the one of the points it holds.
            PointsExtent read;
            for (int i = 0; i < a.count(); ++i) {
                read.take(a.points[i]);
                const ChartPoint &p = a.points[i];
                const ChartPoint &q = b.points[i];
                const bool sameLabel = p.label == q.label || (std::isnan(p.label) && std::isnan(q.label));
                EXPECT_TRUE(p.x == q.x && p.y == q.y && sameLabel && p.color == q.color)
                    << a.title.toStdString() << " point " << i;
            }
            EXPECT_EQ(a.extent(), read) << a.title.toStdString();
            points += a.count();
        }
        EXPECT_GT(points, 0);
    }

    QStringList cars;
    ArrayOfCompetitors whole;
};

} // namespace

TEST(LapSeriesProgress, ARefreshAddsTheNewLapsAndTheNewestAgain_Issue143)
{
    TCompetitorInfo car;
    car.Number = QStringLiteral("7");
    const auto complete = [&car](int laps) {
        while (car.LapList.size() <= laps) {
            TLapTimes lap;
            lap.ElapsedTime = 90000 * car.LapList.size();
            car.LapList.append(lap);
        }
        car.Laps = laps;
    };
    LapSeriesProgress progress;
    ChartSeries series;
    // Each refresh: the laps it adds; each lap a point.
    const auto refresh = [&](const QString &signature) {
        QList<qsizetype> added;
        progress.begin(signature);
        AddNewLaps(progress, 0, &car, series, [&](qsizetype k) {
            added << k;
            series.add(double(k), 1);
        });
        EXPECT_EQ(series.count(), car.Laps);
        return added;
    };
    complete(5);
    EXPECT_EQ(refresh(QStringLiteral("a")), (QList<qsizetype>{1, 2, 3, 4, 5}));
    complete(7);
    EXPECT_EQ(refresh(QStringLiteral("a")), (QList<qsizetype>{5, 6, 7}));
    EXPECT_EQ(refresh(QStringLiteral("a")), (QList<qsizetype>{7}));
    // Another chart, or the car's laps replaced under the chart: from the first lap.
    EXPECT_EQ(refresh(QStringLiteral("b")).size(), 7);
    car.LapList[6].ElapsedTime += 1;
    EXPECT_EQ(refresh(QStringLiteral("b")).size(), 7);
    progress.clear();
    EXPECT_EQ(refresh(QStringLiteral("b")).size(), 7);
}

TEST_F(LapSeriesProgressTest, NewLapsAddedToTheSeriesDrawWhatAWholeBuildDraws_Issue143)
{
    for (const LapChart &chart : Charts) {
        LiveCompetitors = whole.copy();
        GraphWindowState window;
        choose(window, chart, cars);
        // Part way, a lap at a time for a few laps, then the rest at once, then a refresh without a new lap.
        refreshAt(window, chart, {5, 6, 7, 1000, 1000});
        expectSameSeries(window.chart, wholeBuild(chart, cars), chart.name);
    }
}

TEST_F(LapSeriesProgressTest, EditedLapsCutBackLapsAndAnotherCarListDrawTheirOwnChart_Issue143)
{
    for (const LapChart &chart : Charts) {
        LiveCompetitors = whole.copy();
        GraphWindowState window;
        choose(window, chart, cars);
        build(window, chart);

        // A lap edited in the middle of the race: the window forgets what it drew, as on a lap edit notice.
        TLapTimes &edited = LiveCompetitors[0].LapList[3];
        edited.GapOnTrack += 1500;
        edited.MinimumGap += 1500;
        edited.ElapsedTime += 1500;
        edited.Passes += 1;
        window.lapProgress.clear();
        build(window, chart);
        expectSameSeries(window.chart, wholeBuild(chart, cars), chart.name);

        // The laps cut back under the window (a replay moved back): each car is drawn again.
        cutTo(4);
        build(window, chart);
        expectSameSeries(window.chart, wholeBuild(chart, cars), chart.name);

        // Another car list: fewer cars, in another order.
        const QStringList others{cars[2], cars[0]};
        LiveCompetitors = whole.copy();
        window.CarList = others;
        build(window, chart);
        expectSameSeries(window.chart, wholeBuild(chart, others), chart.name);
    }
}

TEST_F(LapSeriesProgressTest, AChartBuiltAnewLeavesNothingKeptForTheChartChosenAfterIt_Issue143)
{
    const LapChart &tow = Charts[5];
    const LapChart &sorted = Charts[12];
    ASSERT_EQ(tow.builder, BuildTowAnalysis);
    ASSERT_STREQ(sorted.name, "sorted lap times");
    GraphWindowState window;
    window.menu.setChecked(QStringLiteral("mnuCustomCarList"));
    const auto chooseOnly = [&](const LapChart &chart, const LapChart &other) {
        for (const char *item : other.items)
            window.menu.setChecked(QLatin1String(item), false);
        choose(window, chart, cars);
    };
    // The tow chart, a sorted lap time chart over the same series and the tow chart again with a lap more.
    LiveCompetitors = whole.copy();
    cutTo(6);
    chooseOnly(tow, sorted);
    RefreshChart(window, RefreshSender::Shown);
    chooseOnly(sorted, tow);
    RefreshChart(window, RefreshSender::Shown);
    LiveCompetitors = whole.copy();
    cutTo(7);
    chooseOnly(tow, sorted);
    RefreshChart(window, RefreshSender::Shown);
    expectSameSeries(window.chart, wholeBuild(tow, cars), tow.name);
}

TEST_F(LapSeriesProgressTest, GapPointsWaitingForTheirReferenceLapAreDrawnWhenItComes_Issue143)
{
    const LapChart &chosenCar = Charts[18];
    ASSERT_STREQ(chosenCar.name, "gap vs chosen car vs elapsed time");
    ASSERT_TRUE(Charts[23].virtualCars && Charts[24].virtualCars);
    for (const LapChart &chart : {Charts[16], chosenCar, Charts[23], Charts[24]}) {
        GraphWindowState window;
        choose(window, chart, cars);
        // The chosen car four laps behind the rest, the lap table without leaders from lap 3 on: the laps
        // past theirs wait for them, then come.
        LiveCompetitors = whole.copy();
        const auto lapOrder = LapOrderTable.copy();
        LapOrderTable.setLength(3);
        TCompetitorInfo &held = LiveCompetitors.last();
        ASSERT_GE(held.Laps, 6);
        held.Laps = 2;
        held.LapList.setLength(3);
        build(window, chart);
        LiveCompetitors = whole.copy();
        LapOrderTable = lapOrder;
        build(window, chart);
        expectSameSeries(window.chart, wholeBuild(chart, cars), chart.name);
    }
}

TEST_F(LapSeriesProgressTest, VirtualLapLinesOfAKeptChartSpanItsEarlyLapsToo_Issue143)
{
    const LapChart &chart = Charts[23];
    ASSERT_STREQ(chart.name, "gap vs lap leader with virtual cars");
    const ArrayOfCompetitors race = whole.copy();
    // A car far behind early on, then no more: most laps down, or the largest gap.
    const std::function<void(TLapTimes &)> earlyLaps[] = {
        [](TLapTimes &lap) { lap.LeaderLap += 20; },
        [](TLapTimes &lap) { lap.ElapsedTime += 20 * lap.LapTime; },
    };
    for (const auto &early : earlyLaps) {
        whole = race.copy();
        whole[2].LapList = whole[2].LapList.copy(); // a lap list of its own: copies share their laps
        early(whole[2].LapList[2]);
        GraphWindowState window;
        choose(window, chart, cars);
        refreshAt(window, chart, {5, 6, 1000, 1000});
        expectSameSeries(window.chart, wholeBuild(chart, cars), chart.name);
    }
}

TEST_F(LapSeriesProgressTest, AKeptSortedChartDrawsEveryLapInTheOrderOfItsTime_Issue143)
{
    const LapChart &sorted = Charts[12];
    ASSERT_STREQ(sorted.name, "sorted lap times");
    const LapChart lapOrder{"lap times in lap order", BuildLapTimeAnalysis, {"mnuLapTimeAnalysis"}};
    GraphWindowState window;
    choose(window, sorted, cars);
    refreshAt(window, sorted, {5, 6, 7, 1000, 1000});
    // The same laps drawn in lap order, then sorted whole.
    ChartDoc expected = wholeBuild(lapOrder, cars);
    for (int s = 0; s < expected.seriesCount(); ++s) {
        SortByY(expected.series(s));
        RenumberX(expected.series(s));
    }
    expectSameSeries(window.chart, expected, sorted.name);
}

TEST_F(LapSeriesProgressTest, AnotherCurrentLeaderDrawsEveryGapAgainstTheNewOne_Issue143)
{
    const LapChart &chart = Charts[20];
    ASSERT_STREQ(chart.name, "gap vs current leader");
    ASSERT_GE(DisplayOrder.size(), 3);
    GraphWindowState window;
    choose(window, chart, cars);
    LiveCompetitors = whole.copy();
    cutTo(6);
    build(window, chart);
    LiveCompetitors = whole.copy();
    std::swap(DisplayOrder[1].Index, DisplayOrder[2].Index);
    build(window, chart);
    expectSameSeries(window.chart, wholeBuild(chart, cars), chart.name);
}

TEST_F(LapSeriesProgressTest, AnotherSectionOrSectionLengthDrawsTheSectionChartAnew_Issue143)
{
    const LapChart &chart = Charts[22];
    ASSERT_STREQ(chart.name, "section speeds vs time of day");
    GraphWindowState window;
    choose(window, chart, cars);
    LiveCompetitors = whole.copy();
    build(window, chart);

    const qsizetype middle = Track.SectionList.size() / 2;
    const double length = Track.SectionList[middle].Length;
    Track.SectionList[middle].Length = length * 1.5;
    build(window, chart);
    expectSameSeries(window.chart, wholeBuild(chart, cars), "a longer section");
    Track.SectionList[middle].Length = length;

    // The section before instead: the fixture's choice names the middle one, so this chart is built whole.
    ASSERT_GT(middle, 0);
    const QString first = SectionItemName(Track.SectionList[middle - 1].Alias);
    window.menu.setChecked(SectionItemName(Track.SectionList[middle].Alias), false);
    window.menu.setChecked(first);
    build(window, chart);
    GraphWindowState fresh;
    choose(fresh, chart, cars);
    fresh.menu.setChecked(SectionItemName(Track.SectionList[middle].Alias), false);
    fresh.menu.setChecked(first);
    build(fresh, chart);
    expectSameSeries(window.chart, fresh.chart, "another section");
}
