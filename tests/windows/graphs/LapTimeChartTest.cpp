/*
 * Builds lap time charts from made-up cars and compares their points, labels, colours, titles and
 * axes with values worked out by hand. A test adds cars with carWithLaps, sets menu items with
 * check, runs one builder for the listed cars with build, and reads the result from the window's
 * chart. Cars, options and session settings therefore have to be in place before build, and what
 * is checked stays in force for the later builds of the same test. The colour test calls the
 * colour rules directly, and the last test goes through RefreshChart to see which chart the menu
 * leads to.
 */
#include "windows/graphs/LapTimeChart.h"

#include "LapChartFixture.h"
#include "session/ModelSettings.h"
#include "windows/graphs/LapPointRules.h"
#include "windows/graphs/RefreshChart.h"

namespace {

using LapTimeChartTest = LapChartFixture;

// Lap n of car 12 takes 80 + n s, except lap 3 (no time) and lap 6 (the best, 70 s).
void ragged(int n, TLapTimes &lap)
{
    // Laps 1 to 8 thus take 81, 82, no time, 84, 85, 70, 87 and 88 s: seven timed laps whose order
    // by time differs from their order in the race.
    lap.LapTime = n == 3 ? 0 : n == 6 ? 70000 : (80 + n) * 1000;
}

} // namespace

// A car without a timed lap still takes its place, so car 12 keeps series 0 and car 7 comes
// second, in the order of the car list.
TEST_F(LapTimeChartTest, CarWithoutTimedLapsGetsAnEmptySeriesTitledAndCounted)
{
    carWithLaps(QStringLiteral("12"), 3, [](int, TLapTimes &lap) { lap.LapTime = 0; });
    carWithLaps(QStringLiteral("7"), 2);
    check("mnuChartDriverName");
    LiveCompetitors[0].LastName = QStringLiteral("Smith");
    build(BuildLapTimeAnalysis, {QStringLiteral("12"), QStringLiteral("7")});

    ASSERT_EQ(counter, 2);
    EXPECT_EQ(series(0).title, QStringLiteral("12-Smith"));
    EXPECT_EQ(series(0).count(), 0);
    EXPECT_EQ(series(1).count(), 2);
    EXPECT_EQ(window.chart.title, QStringList{QStringLiteral("Lap Times (s)")});
    // Only the 90 s laps of car 7 can set this value, as car 12 has no time to offer.
    EXPECT_EQ(largest, 90.0);
}

TEST_F(LapTimeChartTest, MaxLapsToGraphKeepsTheNewestTimedLapsWhetherMaxLapsIsCheckedOrNot)
{
    const struct
    {
        qint32 maxLaps;
        QList<double> laps;
    } cases[] = {
        {0, {1, 2, 4, 5, 6, 7, 8}},
        {5, {4, 5, 6, 7, 8}},
        {6, {2, 4, 5, 6, 7, 8}}, // the untimed lap 3 is not counted
        {-1, {}},
    };
    carWithLaps(QStringLiteral("12"), 8, ragged);
    for (const auto &c : cases) {
        // The item mnuMaxLaps is not checked here, so the number alone sets the limit: 0 keeps
        // every timed lap, 5 keeps laps 4 to 8 and a negative number keeps none.
        window.MaxLapsToGraph = c.maxLaps;
        build(BuildLapTimeAnalysis, {QStringLiteral("12")});
        ASSERT_EQ(counter, 1);
        EXPECT_EQ(xs(series()), c.laps) << c.maxLaps;
    }
}

// The limit of four picks laps 3 to 6 before any is left out. Lap 5 then goes for its tow and lap
// 6 for its 200 s, and laps 1 and 2 do not move up to fill the gaps.
TEST_F(LapTimeChartTest, TowAndOutOfRangeLapsAreCountedThoughNotDrawn)
{
    TowThreshold = 1000;
    carWithLaps(QStringLiteral("12"), 6, [](int n, TLapTimes &lap) {
        // The threshold itself still counts as tow: 1000 on lap 5 is left out, 1001 on lap 4 is
        // drawn.
        lap.GapOnTrack = n == 5 ? 1000 : n == 4 ? 1001 : 5000; // lap 5 exactly at the threshold
        lap.LapTime = n == 6 ? 200000 : 90000;
    });
    // This fixed range is what makes a lap out of range: 90 s lies within 80 to 100, 200 s does
    // not.
    window.chart.leftAxis.setMinMax(80, 100);
    window.MaxLapsToGraph = 4;
    check("mnuExcludeTow");
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    EXPECT_EQ(xs(series()), (QList<double>{3, 4}));

    // Brings back lap 6 only; lap 5 stays out because mnuExcludeTow is still checked.
    check("mnuIncludeOutOfRange");
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    EXPECT_EQ(xs(series()), (QList<double>{3, 4, 6}));
}

// The best lap is the smallest time but the highest speed, so seconds have to rise along the
// series and speeds have to fall.
TEST_F(LapTimeChartTest, SortedSeriesPutTheBestLapFirstAndKeepTheirLapLabels)
{
    const struct
    {
        bool speed;
        double trackLength;
        QStringList order; // the lap labels from x = 0 on
        bool ascending;
    } cases[] = {
        {false, 2.0, {"6", "1", "2", "4", "5", "7", "8"}, true},
        {true, 2.0, {"6", "1", "2", "4", "5", "7", "8"}, false},
        // Speed asked for without a track length: seconds, still sorted as speeds (slowest first).
        {true, 0.0, {"8", "7", "5", "4", "2", "1", "6"}, false},
    };
    carWithLaps(QStringLiteral("12"), 8, ragged);
    check("mnuSortByLapTimes");
    for (const auto &c : cases) {
        check("mnuGraphAsSpeed", c.speed);
        LiveSessionInfo.TrackLength = c.trackLength;
        build(BuildLapTimeAnalysis, {QStringLiteral("12")});
        const ChartSeries &s = series();
        EXPECT_EQ(labels(s), c.order) << c.speed << c.trackLength;
        // After sorting, x is the place in the order and the lap number lives on only in the
        // label. Lap 3 has no time, which leaves seven points.
        EXPECT_EQ(xs(s), (QList<double>{0, 1, 2, 3, 4, 5, 6}));
        const QList<double> values = ys(s);
        EXPECT_TRUE(c.ascending ? std::is_sorted(values.begin(), values.end())
                                : std::is_sorted(values.rbegin(), values.rend()));
        EXPECT_EQ(window.chart.title.last(), QStringLiteral(" (Sorted)"));
        EXPECT_EQ(window.chart.bottomAxis.labelStyle, AxisLabelStyle::Values);
    }
    // Belongs to the last case: lap 8 with its 88 s comes first, which shows that the values
    // stayed seconds while the order was that of speeds.
    EXPECT_DOUBLE_EQ(ys(series()).first(), 88.0); // seconds
}

// The axis spans the limit of 20 rather than the 8 laps there are, and starts at 0 like the places
// of sorted laps.
TEST_F(LapTimeChartTest, MaxLapsFixesTheBottomAxisOfSortedSeries)
{
    carWithLaps(QStringLiteral("12"), 8);
    window.MaxLapsToGraph = 20;
    check("mnuSortByLapTimes");
    check("mnuMaxLaps");
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    EXPECT_FALSE(window.chart.bottomAxis.autoMinimum());
    EXPECT_EQ(window.chart.bottomAxis.minimum(), 0);
    EXPECT_EQ(window.chart.bottomAxis.maximum(), 20);
}

TEST_F(LapTimeChartTest, SpeedsAndTimeLabelsFollowTheUnits)
{
    LiveSessionInfo.TrackLength = 2.5;
    carWithLaps(QStringLiteral("12"), 1);
    check("mnuGraphAsSpeed");
    check("mnuvsTimeOfDay");
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    EXPECT_DOUBLE_EQ(series().points[0].y, 100.0); // 2.5 miles in 90 s
    // Lap 1 ends 60 s after the 13:00 start although its lap time is 90 s, so x is seen to come
    // from the clock and y from the lap time.
    EXPECT_DOUBLE_EQ(series().points[0].x, (13 * 3600 + 60) / 86400.0);
    EXPECT_EQ(series().labelText(0), QStringLiteral("13:01:00.000")); // full times in mph
    EXPECT_TRUE(series().xDateTime);
    EXPECT_EQ(window.chart.title, QStringList{QStringLiteral("Lap Speed (mph)")});
    EXPECT_EQ(window.chart.bottomAxis.title, QStringLiteral("Time Of Day"));

    // The same lap now reads 160.9344, and its time label loses the milliseconds.
    LiveSessionInfo.Metric = true;
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    EXPECT_DOUBLE_EQ(series().points[0].y, 100.0 * 1.609344);
    EXPECT_EQ(series().labelText(0), QStringLiteral("13:01:00"));
    EXPECT_EQ(window.chart.leftAxis.title, QStringLiteral("Lap Speed (Kph)"));
}

// The window's range is in seconds of the day. The time of day axis takes it as it is, the elapsed
// time axis takes off the 13:00 start, so 14:00 to 14:30 becomes 3600 to 5400 s.
TEST_F(LapTimeChartTest, TimeRangeFixesTheTimeAxesOnly)
{
    const struct
    {
        const char *x;
        int ticksPerMs;
        double minimum, maximum; // seconds
    } cases[] = {
        {"mnuvsTimeOfDay", 1, 14 * 3600, 14.5 * 3600},
        {"mnuvsElapsedTime", 1, 3600, 5400},
        {"mnuvsElapsedTime", 10, 3600, 5400},
    };
    window.TimeRangeStart = 14 * 3600;
    window.TimeRangeEnd = 14.5 * 3600;
    for (const auto &c : cases) {
        LiveSessionInfo.TicksPerMs = c.ticksPerMs;
        // With 10 ticks per millisecond the start is 468,000,000, which still fits a qint32. The
        // expected range does not change, so the start has to be scaled back before it is taken
        // off.
        LiveSessionInfo.StartTime = qint32(StartOfDayMs * c.ticksPerMs);
        // Without this, each case would add car 12 once more.
        LiveCompetitors.clear();
        carWithLaps(QStringLiteral("12"), 3);
        check(c.x);
        build(BuildLapTimeAnalysis, {QStringLiteral("12")});
        const ChartAxis &bottom = window.chart.bottomAxis;
        EXPECT_FALSE(bottom.autoMinimum() || bottom.autoMaximum()) << c.x;
        EXPECT_DOUBLE_EQ(bottom.minimum() * 86400, c.minimum) << c.x << c.ticksPerMs;
        EXPECT_DOUBLE_EQ(bottom.maximum() * 86400, c.maximum) << c.x << c.ticksPerMs;
    }

    // Against laps the axis stays as it was.
    check("mnuVsLap");
    // TimeRangeStart and TimeRangeEnd are still set, yet a lap axis must keep the 2 to 9 given
    // here.
    window.chart.bottomAxis.setMinMax(2, 9);
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    EXPECT_FALSE(window.chart.bottomAxis.automatic());
    EXPECT_EQ(window.chart.bottomAxis.minimum(), 2);
    EXPECT_EQ(window.chart.bottomAxis.maximum(), 9);
}

// A later rule paints over an earlier one: yellow, then pit, then tyre, then push to pass, each
// only if its option is on. Here "YF" counts as yellow, unlike in the logged rows below.
TEST_F(LapTimeChartTest, LapColoursStackInTheirOrder)
{
    const struct
    {
        const char *what;
        bool yellow, pit, p2p, tire;
        QString trackStatus, lapStatus, tireType;
        // Push to pass counts as used when the number falls from the lap before: 10 to 4 colours
        // the lap, 10 to 10 does not.
        int p2pBefore, p2pAfter;
        TColor expected;
    } cases[] = {
        {"plain", true, true, true, false, "G", "T", "", 10, 10, ChartPoint::SeriesColor},
        {"yellow", true, false, false, false, "YF", "T", "", 0, 0, LapColor::Yellow},
        {"yellow off", false, false, false, false, "Y", "T", "", 0, 0, ChartPoint::SeriesColor},
        {"pit over yellow", true, true, false, false, "Y", "P", "", 0, 0, LapColor::Red},
        {"alternate tyre over pit", true, true, false, true, "Y", "P", "A", 0, 0, 0x123456},
        {"wet tyre", false, false, false, true, "G", "T", "W", 0, 0, LapColor::Aqua},
        {"other tyre", false, false, false, true, "G", "T", "S", 0, 0, LapColor::Black},
        {"push to pass over tyre", true, true, true, true, "Y", "P", "A", 10, 4, LapColor::Lime},
        {"push to pass unchecked", false, false, false, true, "G", "T", "W", 10, 4, LapColor::Aqua},
    };
    for (const auto &c : cases) {
        LapChartOptions options;
        options.yellowLaps = c.yellow;
        options.pitStops = c.pit;
        options.p2pLaps = c.p2p;
        options.tireType = c.tire;
        options.alternateTireColor = 0x123456;
        TLapTimes before;
        before.PushToPass = c.p2pBefore;
        TLapTimes lap;
        lap.PushToPass = c.p2pAfter;
        lap.TrackStatus = c.trackStatus;
        lap.LapStatus = c.lapStatus;
        lap.TireType = c.tireType;
        EXPECT_EQ(LapPointColor(options, lap, &before), c.expected) << c.what;
    }

    // Logged rows: yellow only for "Y" itself, then pit; tyres and push-to-pass play no part.
    LapChartOptions rows;
    rows.yellowLaps = rows.pitStops = rows.tireType = true;
    EXPECT_EQ(RowPointColor(rows, QStringLiteral("YF"), QStringLiteral("T")), ChartPoint::SeriesColor);
    EXPECT_EQ(RowPointColor(rows, QStringLiteral("Y"), QStringLiteral("T")), LapColor::Yellow);
    EXPECT_EQ(RowPointColor(rows, QStringLiteral("Y"), QStringLiteral("P")), LapColor::Red);
}

TEST_F(LapTimeChartTest, TyreColoursLeaveTheLineInTheCarsColour)
{
    carWithLaps(QStringLiteral("12"), 2, [](int, TLapTimes &lap) { lap.TireType = QStringLiteral("A"); });
    check("mnuTireType");
    build(BuildLapTimeAnalysis, {QStringLiteral("12")});
    // The tyre shows on the points alone; colouring each segment would hide which car the line
    // belongs to.
    EXPECT_FALSE(series().colorEachSegment);
    EXPECT_EQ(series().points[0].color, AlternateTireColor);
}

// The pit lap still belongs to the stint it ends: lap 10 stands at 10 and lap 11 at 1, lap 25 at
// 15 and lap 26 at 1.
TEST_F(LapTimeChartTest, LapsSincePitCountFromThePreviousPitLap)
{
    carWithLaps(QStringLiteral("12"), 30, [](int n, TLapTimes &lap) {
        if (n == 10 || n == 25)
            lap.LapStatus = QStringLiteral("P");
        if (n == 20)
            lap.LapTime = 0; // passed over entirely
    });
    check("mnuvsLSP");
    build(BuildLapTimeVsLSP, {QStringLiteral("12")});
    ASSERT_EQ(counter, 1);
    const ChartSeries &s = series();
    EXPECT_EQ(s.kind, SeriesKind::Point);
    QList<double> expected;
    for (int n = 1; n <= 30; ++n) {
        // Lap 20 has no point but the count runs on over it: lap 19 stands at 9 and lap 21 at 11.
        if (n != 20)
            expected.append(n <= 10 ? n : n <= 25 ? n - 10 : n - 25);
    }
    EXPECT_EQ(xs(s), expected);
    // Laps 1 to 19 fill points 0 to 18 and lap 21 is point 19, so point 25 is lap 27; had lap 20
    // been drawn, it would be lap 26.
    EXPECT_EQ(s.labelText(25), QStringLiteral("27"));
    EXPECT_EQ(window.chart.title,
              (QStringList{QStringLiteral("Lap Times (s)"), QStringLiteral(" (vs LSP)")}));
    EXPECT_EQ(window.chart.bottomAxis.title, QStringLiteral("Laps Since Pit"));
}

TEST_F(LapTimeChartTest, TheDispatchDrawsTheDefaultChart)
{
    carWithLaps(QStringLiteral("12"), 4);
    // RefreshChart is handed no car list, unlike build, so this item has to bring the car in.
    check("mnuSelectAllCars");
    // The test has chosen no chart item, and the four laps of the car are drawn as lap times.
    RefreshChart(window, RefreshSender::None);
    ASSERT_EQ(window.chart.seriesCount(), 1);
    EXPECT_EQ(series().count(), 4);

    check("mnuvsLSP");
    // The refresh replaces the line series with the point series in the same window, so the count
    // must stay at one.
    RefreshChart(window, RefreshSender::MenuItem);
    ASSERT_EQ(window.chart.seriesCount(), 1);
    EXPECT_EQ(series().kind, SeriesKind::Point);
}
