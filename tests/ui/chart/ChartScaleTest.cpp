#include "ui/chart/ChartScale.h"

#include "ChartFixtures.h"
#include "ui/grid/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

QStringList texts(const QList<ChartAxisLabel> &labels)
{
    QStringList list;
    for (const ChartAxisLabel &label : labels)
        list << label.text;
    return list;
}

} // namespace

TEST(ChartScaleTest, PixelsAndValuesConvertBothWays)
{
    const AxisScale left{{60, 100}, 400, -400}; // values grow upward from pixel 400
    EXPECT_DOUBLE_EQ(left.pixelOf(80), 200);
    EXPECT_DOUBLE_EQ(left.valueAt(100), 90);
    const AxisScale flat{{5, 5}, 10, 100};
    EXPECT_DOUBLE_EQ(flat.pixelOf(7), 10);

    // Room for markers at the ends: 5 pixels of 110 at each automatic end of a 10-unit range.
    ChartAxis axis;
    EXPECT_EQ(PaddedRange({0, 10}, axis, 5, 110), (AxisRange{-0.5, 10.5}));
    axis.setMinMax(0, 10);
    axis.setAutoMaximum(true);
    EXPECT_EQ(PaddedRange({0, 10}, axis, 5, 110), (AxisRange{0, 10.5}));
    EXPECT_EQ(PaddedRange({0, 10}, axis, 5, 12), (AxisRange{0, 10})); // no room to spare
}

// A chart that keeps its points shows its automatic ends a round step (at least a twentieth of the span)
// ahead of its data, so that the next laps leave the range as it is; a chart that keeps none, and a fixed
// end, show the data's range exactly.
TEST(ChartScaleTest, AKeptChartsAutomaticEndsStepAheadOfItsData_Issue164)
{
    const struct
    {
        const char *name;
        AxisRange data;
        bool fixedMinimum;
        AxisRange shown;
    } cases[] = {
        {"laps of a long race", {1, 1003}, false, {0, 1100}},
        {"lap times", {81.2, 96.7}, false, {81, 97}},
        {"gaps below 0", {-412.5, 3}, false, {-450, 50}},
        {"a fixed minimum", {1, 1003}, true, {1, 1100}},
        {"one lap", {1, 2}, false, {1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChartDoc doc;
        ChartSeries &series = doc.addSeries(SeriesKind::Line);
        series.add(c.data.minimum, c.data.minimum);
        series.add(c.data.maximum, c.data.maximum);
        if (c.fixedMinimum) {
            ASSERT_TRUE(doc.bottomAxis.setMinMax(c.data.minimum, c.data.maximum));
            doc.bottomAxis.setAutoMaximum(true);
        }
        EXPECT_EQ(ShownRanges(doc)[int(AxisId::Bottom)], c.data);
        series.recordKept();
        const AxisRange shown = ShownRanges(doc)[int(AxisId::Bottom)];
        EXPECT_NEAR(shown.minimum, c.shown.minimum, 1e-9);
        EXPECT_NEAR(shown.maximum, c.shown.maximum, 1e-9);
    }

    // Both ends fixed: exactly as set.
    ChartDoc fixed;
    ChartSeries &laps = fixed.addSeries(SeriesKind::Line);
    laps.add(1, 80);
    laps.add(1003, 97);
    laps.recordKept();
    ASSERT_TRUE(fixed.leftAxis.setMinMax(82.5, 90.5));
    EXPECT_EQ(ShownRanges(fixed)[int(AxisId::Left)], (AxisRange{82.5, 90.5}));
}

TEST(ChartScaleTest, TicksKeepTheIncrementOrAWholeMultipleOfIt)
{
    const struct
    {
        AxisRange range;
        double increment;
        bool time;
        double step;
    } cases[] = {
        {{1, 20}, 1, false, 1},
        {{1, 1000}, 1, false, 50}, // laps: too many ticks for one each
        {{0, 87}, 0, false, 5},    // a round step
        {{60, 61.3}, 0, false, 0.1},
        {{0.5, 0.5 + 10.0 / 1440}, 1.0 / 1440, true, 1.0 / 1440}, // one minute
        {{0.5, 1.5}, 1.0 / 1440, true, 72.0 / 1440},
        {{0.5, 0.5 + 1.0 / 24}, 0, true, 300.0 / 86400}, // an hour: five minutes
    };
    for (const auto &c : cases)
        EXPECT_NEAR(TickIncrement(c.range, c.increment, 20, c.time), c.step, 1e-12) << c.range.maximum;

    EXPECT_EQ(AxisTicks({0.5, 3.2}, 1), QList<double>({1, 2, 3}));
    EXPECT_EQ(AxisTicks({1, 3}, 1), QList<double>({1, 2, 3}));
}

// A round step never leaves a single tick to read values by: one that would gives way to the next smaller.
TEST(ChartScaleTest, ARoundStepLeavesAtLeastTwoTicksInTheRange_Issue141)
{
    const struct
    {
        AxisRange range;
        int maxTicks;
        double step;
    } cases[] = {
        {{35, 80}, 2, 20}, // 50 alone gives way to 40, 60, 80
        {{41, 49}, 3, 2},  // 45 alone gives way to 42 ... 48
        {{0.41, 0.49}, 3, 0.02},
        {{40, 70}, 3, 10}, // 40 ... 70 at the round step
    };
    for (const auto &c : cases) {
        const double step = TickIncrement(c.range, 0, c.maxTicks, false);
        EXPECT_NEAR(step, c.step, 1e-12) << c.range.minimum;
        EXPECT_GE(AxisTicks(c.range, step).size(), 2) << c.range.minimum;
    }
}

// A time axis writes clock times of day fractions, with no time zone: noon is 12:00:00 everywhere.
TEST(ChartScaleTest, TimeAxisTicksAreClockTimesOfTheDay)
{
    const SeparatorsScope separators(u'.', u':');
    const QList<ChartAxisLabel> ticks = TimeAxisTicks({0.5, 0.5 + 3.5 / 1440}, 1.0 / 1440, "h:mm:ss", 20);
    EXPECT_EQ(texts(ticks), QStringList({"12:00:00", "12:01:00", "12:02:00", "12:03:00"}));
    EXPECT_DOUBLE_EQ(ticks[1].value, 0.5 + 1.0 / 1440);
}

// Point labels that would overlap a custom label are left out (custom labels always win), and so are those
// overlapping the label kept before them.
TEST(ChartScaleTest, CustomLabelsWinOverPointLabels)
{
    ChartDoc doc;
    doc.bottomAxis.labelStyle = AxisLabelStyle::PointLabels;
    ChartSeries &series = doc.addSeries(SeriesKind::Line);
    series.labels = LabelFormat::lapAndName({"SF", "T1", "T2", "T3"});
    for (int lap = 1; lap <= 5; ++lap)
        series.add(lap, 80, ChartDoc::SeriesColor, LabelFormat::lapAndNameValue(lap, 1));
    doc.bottomAxis.customLabels = {{3.2, "Pit"}, {9, "Outside"}};

    const FixedTextMetrics metrics(7); // "3-T1" is 28 pixels wide, "Pit" 21
    const AxisScale wide{{0, 6}, 0, 600};
    EXPECT_EQ(texts(VisibleValueLabels(doc, AxisId::Bottom, wide, metrics)),
              QStringList({"1-T1", "2-T1", "Pit", "4-T1", "5-T1"}));

    // 20 pixels a lap: lap 2 overlaps lap 1, laps 3 and 4 reach the custom label.
    const AxisScale narrow{{0, 6}, 0, 120};
    EXPECT_EQ(texts(VisibleValueLabels(doc, AxisId::Bottom, narrow, metrics)),
              QStringList({"1-T1", "Pit", "5-T1"}));

    doc.bottomAxis.labelStyle = AxisLabelStyle::Values;
    EXPECT_EQ(texts(VisibleValueLabels(doc, AxisId::Bottom, wide, metrics)), QStringList({"Pit"}));
}
