/*
 * Checks the push-to-pass and passes charts against totals small enough to work out by hand. The
 * fixture sets up the track and one car, and each test gives that car its laps, runs one or more
 * builders on the window's chart and compares the resulting points, titles and labels. The laps
 * must be added before a builder runs, because the expected points come from them. Builds within a
 * test share one chart, so what is left from an earlier build or put there beforehand is part of
 * what is tested.
 */
#include "windows/graphs/PushToPassCharts.h"

#include "GraphFixture.h"
#include "windows/graphs/GraphBuild.h"

namespace {

using Builder = void (*)(GraphBuild &);

// One car whose laps 0 .. n carry these push-to-pass values and passes, on a track of four sections
// classed S, S, L, S; every lap's section times hold push-to-pass used 1, 2, 3, 4 and passes 0, 1, 0, 2.
class PushToPassChartsTest : public GraphFixture
{
protected:
    PushToPassChartsTest()
    {
        // The L in third place makes section numbers and ordinals differ: S4 is the third section
        // classed S but the fourth of the track.
        const char *classes[] = {"S", "S", "L", "S"};
        Track.SectionList.setLength(4);
        for (int s = 0; s < 4; ++s) {
            Track.SectionList[s].Name = QStringLiteral("S%1").arg(s + 1);
            Track.SectionList[s].Type = QLatin1String(classes[s]);
        }
        // One section has an alias, so the label checks can tell whether the alias replaces the
        // name.
        Track.SectionList[1].Alias = QStringLiteral("Back");
        window.CarList = {QStringLiteral("9")};
    }

    // The first value belongs to lap 0, so four values make a car with Laps 3. At least one value
    // is needed, and laps beyond the end of the passes list get 0.
    static void addLaps(const QList<int> &remaining, const QList<int> &passes = {})
    {
        TCompetitorInfo &car = addCar(QStringLiteral("9"));
        car.Laps = int(remaining.size() - 1);
        car.LapList.setLength(remaining.size());
        for (qsizetype k = 0; k < remaining.size(); ++k) {
            TLapTimes &lap = car.LapList[k];
            lap.PushToPass = remaining[k];
            lap.Passes = k < passes.size() ? passes[k] : 0;
            // Times are in milliseconds of the day: lap 0 is at 10:00:00 and each lap takes 90
            // seconds, which puts lap 1 at 10:01:30.
            lap.TOD = 36'000'000 + 90'000 * k;
            // Lap 0 has no section times, so four values give three laps to total.
            lap.Sections.setLength(k > 0 ? 5 : 0); // one entry more than the track has sections
            for (qsizetype s = 0; s < lap.Sections.size(); ++s) {
                lap.Sections[s].OT_Used = int(s + 1);
                lap.Sections[s].Passes = s == 1 ? 1 : s == 3 ? 2 : 0;
            }
        }
    }

    // Returns a reference into the window's chart, not a copy. The tests finish with one result
    // before building again, since the next build draws into the same chart.
    const ChartSeries &build(Builder builder)
    {
        GraphBuild build{window, window.chart};
        builder(build);
        // Cuts the chart to the number of series the builder counted, so leftovers from an earlier
        // build do not stay behind.
        window.chart.truncateSeries(build.counter);
        return window.chart.series(0);
    }

    static QList<QPair<double, double>> points(const ChartSeries &series)
    {
        QList<QPair<double, double>> result;
        for (const ChartPoint &point : series.points)
            result.append({point.x, point.y});
        return result;
    }

    using Points = QList<QPair<double, double>>;
};

} // namespace

TEST_F(PushToPassChartsTest, PerLapChartsPlotWhatWasUsedAndLeft)
{
    struct Case
    {
        const char *name;
        Builder builder;
        QList<int> remaining;
        Points expected;
    };
    // Use is the previous lap's value minus this lap's: 100, 90, 90, 75 gives 10, 0 and 15 for
    // laps 2 to 4. A lap that follows a zero value has no point, which is why lap 1 appears just
    // where lap 0 is positive.
    const QList<Case> cases{
        {"used per lap", BuildP2PUsed, {0, 100, 90, 90, 75}, {{2, 10}, {3, 0}, {4, 15}}},
        {"lap 1 from a positive lap 0", BuildP2PUsed, {120, 100, 90}, {{1, 20}, {2, 10}}},
        {"a top-up is negative", BuildP2PUsed, {0, 50, 80}, {{2, -30}}},
        {"no values", BuildP2PUsed, {0, 0, 0}, {}},
        {"remaining", BuildP2PRemaining, {0, 100, 0, 75}, {{1, 100}, {3, 75}}},
        {"no values remaining", BuildP2PRemaining, {0, 0, 0}, {}},
    };
    for (const Case &c : cases) {
        // Each case adds car 9 again, so the model is emptied first.
        ResetModelGlobals();
        addLaps(c.remaining);
        EXPECT_EQ(points(build(c.builder)), c.expected) << c.name;
        EXPECT_EQ(window.chart.series(0).title, QStringLiteral("9")) << c.name;
    }
}

TEST_F(PushToPassChartsTest, PassesPerLapDrawsEveryLap)
{
    // Lap 2 has no passes and must still get a point at zero; a zero is a real count here, not a
    // missing value.
    addLaps({0, 0, 0, 0}, {0, 2, 0, 1});
    const ChartSeries &series = build(BuildPassesPerLap);
    EXPECT_EQ(points(series), Points({{1, 2}, {2, 0}, {3, 1}}));
    EXPECT_EQ(series.kind, SeriesKind::Bar);
    EXPECT_EQ(window.chart.title, QStringList{QStringLiteral("Passes Per Lap")});

    // Against time of day it marks its x values as times like its siblings.
    item("mnuvsTimeOfDay")->setChecked(true);
    const ChartSeries &timed = build(BuildPassesPerLap);
    EXPECT_TRUE(timed.xDateTime);
    // On a time axis x is a fraction of a day: 36,090,000 of 86,400,000 milliseconds is about
    // 0.4177.
    EXPECT_DOUBLE_EQ(timed.points[0].x, 36'090'000 / 86'400'000.0);
    EXPECT_EQ(timed.labelText(0), QStringLiteral("10:01:30.000"));
}

TEST_F(PushToPassChartsTest, PerSectionChartsTotalTheLapsAtTheSectionOrdinals)
{
    addLaps({0, 100, 90, 80});
    // Three laps using 1, 2 and 4 in the S sections total 3, 6 and 12.
    const ChartSeries &used = build(BuildP2PUsedPerSection);
    // Only the sections classed S, counted 1, 2, 3; the surplus section time goes nowhere.
    EXPECT_EQ(points(used), Points({{1, 3}, {2, 6}, {3, 12}}));
    EXPECT_EQ(used.labelText(0), QStringLiteral("S1"));
    EXPECT_EQ(used.labelText(1), QStringLiteral("Back"));
    EXPECT_EQ(used.labelText(2), QStringLiteral("S4"));
    EXPECT_EQ(window.chart.bottomAxis.title, QStringLiteral("Section"));
    EXPECT_EQ(window.chart.bottomAxis.labelStyle, AxisLabelStyle::PointLabels);

    // The passes chart also takes in the section classed L, so it has four ordinals: three laps
    // with 1 pass in the second section make 3, and with 2 in the fourth make 6.
    const ChartSeries &passes = build(BuildPassesPerSection);
    EXPECT_EQ(points(passes), Points({{1, 0}, {2, 3}, {3, 0}, {4, 6}}));

    // A fixed left range drops a total outside it and leaves its ordinal empty.
    window.chart.leftAxis.setMinMax(0, 5);
    const ChartSeries &ranged = build(BuildPassesPerSection);
    EXPECT_EQ(points(ranged), Points({{1, 0}, {2, 3}, {3, 0}}));
    // With out-of-range values included, the total of 6 returns although the axis still ends at 5.
    item("mnuIncludeOutOfRange")->setChecked(true);
    EXPECT_EQ(build(BuildPassesPerSection).points.size(), 4);
}

TEST_F(PushToPassChartsTest, EachChartKeepsOnlySeriesOfItsKind)
{
    addLaps({0, 100, 90, 80});
    // One series of each kind is waiting, so whichever kind a builder draws, one of them has to
    // go.
    window.chart.addSeries(SeriesKind::Line);
    window.chart.addSeries(SeriesKind::Bar);
    build(BuildP2PUsed);
    ASSERT_EQ(window.chart.seriesCount(), 1);
    EXPECT_EQ(window.chart.series(0).kind, SeriesKind::Bar);
    build(BuildP2PRemaining);
    ASSERT_EQ(window.chart.seriesCount(), 1);
    EXPECT_EQ(window.chart.series(0).kind, SeriesKind::Line);

    // A car the session does not know is added and drawn empty.
    window.CarList = {QStringLiteral("9"), QStringLiteral("77")};
    build(BuildP2PUsedPerSection);
    ASSERT_EQ(window.chart.seriesCount(), 2);
    EXPECT_EQ(window.chart.series(1).title, QStringLiteral("77"));
    // The unknown car has no laps, yet it gets a point for each of the three S sections.
    EXPECT_EQ(window.chart.series(1).points.size(), 3);
}
