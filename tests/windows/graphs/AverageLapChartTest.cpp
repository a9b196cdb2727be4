/*
 * Checks the chart of running lap time averages: where an average restarts, which laps the sorted
 * form takes, how times turn into speeds and what the axis limits drop. SetUp turns the chart on
 * and gives car 12 its fifteen laps; a test then changes laps, session data or menu items, calls
 * build and reads the resulting series. Changes have to come before build, because the assertions
 * look at the points it produced.
 */
#include "windows/graphs/AverageLapChart.h"

#include "LapChartFixture.h"
#include "session/ModelSettings.h"

#include <algorithm>

namespace {

// Car 12 laps in 80 + n s at lap n.
class AverageLapChartTest : public LapChartFixture
{
protected:
    void SetUp() override
    {
        check("mnuAverageLaptimes");
        carWithLaps(QStringLiteral("12"), 15, [](int n, TLapTimes &lap) { lap.LapTime = (80 + n) * 1000; });
    }

    TCompetitorInfo &car() { return LiveCompetitors[0]; }

    // The sum of whole seconds is exact in a double, so only the division rounds and the tests can
    // compare with EXPECT_EQ. For laps 1, 2 and 3 it gives (81 + 82 + 83) / 3 = 82.
    static double mean(std::initializer_list<int> laps)
    {
        double sum = 0;
        for (int n : laps)
            sum += 80 + n;
        return sum / double(laps.size());
    }
};

} // namespace

TEST_F(AverageLapChartTest, StintAverageRestartsOnTheTwoLapsAfterAPit)
{
    // LapList is indexed by lap number while the points start at lap 1, so this is lap 10 and its
    // average is y[9].
    car().LapList[10].LapStatus = QStringLiteral("P");
    build(BuildAverageLaptimes, {"12"});
    EXPECT_EQ(window.chart.title, QStringList{"Average Lap Times (s)"});
    EXPECT_EQ(window.chart.leftAxis.title, "Average Lap Time (s)");
    EXPECT_EQ(window.chart.bottomAxis.title, "Lap");
    const QList<double> y = ys(series());
    ASSERT_EQ(y.size(), 15);
    EXPECT_EQ(y[2], mean({1, 2, 3}));
    EXPECT_EQ(y[9], mean({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})); // the pit lap ends its stint
    // Lap 11 stands alone at 91 and is not carried on: lap 12 starts again at 92, and lap 13 gives
    // (92 + 93) / 2 = 92.5.
    EXPECT_EQ(y[10], mean({11}));
    EXPECT_EQ(y[11], mean({12}));
    EXPECT_EQ(y[12], mean({12, 13}));
    EXPECT_EQ(y[14], mean({12, 13, 14, 15}));
    EXPECT_EQ(labels(series()).first(), "1");
}

TEST_F(AverageLapChartTest, SortedAveragesTheBestCompletedLapsFastestFirst)
{
    // Laps of an hour or more, tow laps and the lap in progress are left out; the fastest lap is the first
    // averaged.
    TLapTimesArray &laps = car().LapList;
    laps.setLength(6);
    // Only laps 1 and 2 remain: lap 3 is a millisecond short of an hour, lap 4 is the tow and lap
    // 5 lies beyond Laps = 4. Sorted, that gives 90 and then (90 + 92) / 2 = 91.
    const qint64 times[] = {0, 92000, 90000, 3599999, 97000, 85000};
    for (int n = 0; n < 6; ++n) {
        laps[n].LapTime = times[n];
        laps[n].GapOnTrack = n == 4 ? 2000 : 5000; // a tow at exactly the threshold
    }
    TowThreshold = 2000;
    car().Laps = 4;
    // The order by time has to be rebuilt after the lap times above are written.
    car().TimeOrder.rebuild(laps);
    check("mnuSortByLapTimes");
    check("mnuExcludeTow");
    build(BuildAverageLaptimes, {"12"});
    EXPECT_EQ(window.chart.title, (QStringList{"Average Lap Times (s)", " (Sorted)"}));
    EXPECT_EQ(window.chart.bottomAxis.title, "Laps Averaged");
    EXPECT_EQ(xs(series()), (QList<double>{1, 2}));
    EXPECT_EQ(ys(series()), (QList<double>{90, 91}));
}

TEST_F(AverageLapChartTest, SpeedNeedsATrackLength)
{
    check("mnuGraphAsSpeed");
    // The first point averages lap 1 alone, so it shows the bare conversion: 2.25 * 3600 / 81 =
    // 100 mph, times 1.609344 for Kph. The track length counts as miles in both cases.
    const struct
    {
        double trackLength;
        bool metric;
        QString title;
        double first;
    } cases[] = {
        {2.25, false, "Average Lap Speed (mph)", 100},
        {2.25, true, "Average Lap Speed (Kph)", 160.9344},
        {0, false, "Average Lap Speed (mph)", 81}, // seconds under the speed title
    };
    for (const auto &c : cases) {
        LiveSessionInfo.TrackLength = c.trackLength;
        LiveSessionInfo.Metric = c.metric;
        car().LapList[1].LapTime = 81000;
        build(BuildAverageLaptimes, {"12"});
        EXPECT_EQ(window.chart.title, QStringList{c.title});
        EXPECT_EQ(window.chart.leftAxis.title, c.title);
        EXPECT_NEAR(ys(series()).first(), c.first, 1e-9) << c.title.toStdString();
    }
}

TEST_F(AverageLapChartTest, OutOfRangePointsAreDroppedWhileTheAverageGoesOn)
{
    // The averages of laps 1 and 2 are 81 and 81.5, below the minimum; lap 3 is the first inside
    // at 82, and that value still includes the two dropped laps.
    window.chart.leftAxis.setMinMax(81.6, 100);
    build(BuildAverageLaptimes, {"12"});
    EXPECT_EQ(xs(series()).first(), 3);
    EXPECT_EQ(ys(series()).first(), mean({1, 2, 3}));

    check("mnuIncludeOutOfRange");
    build(BuildAverageLaptimes, {"12"});
    EXPECT_EQ(series().count(), 15);
}

TEST_F(AverageLapChartTest, OtherSeriesKindsGoAndACarWithoutLapsKeepsItsPlace)
{
    window.chart.addSeries(SeriesKind::Bar);
    addCar(QStringLiteral("7"));
    check("mnuMaxLaps");
    // The limit sets the axis, not the data: car 12 keeps its 15 points on an axis that ends at
    // 10.
    window.MaxLapsToGraph = 10;
    build(BuildAverageLaptimes, {"7", "12"});
    ASSERT_EQ(counter, 2);
    EXPECT_EQ(series(0).kind, SeriesKind::Line);
    EXPECT_EQ(series(0).title, "7");
    EXPECT_TRUE(series(0).points.isEmpty());
    EXPECT_EQ(series(1).count(), 15);
    EXPECT_EQ(window.chart.bottomAxis.minimum(), 0);
    EXPECT_EQ(window.chart.bottomAxis.maximum(), 10);
}
