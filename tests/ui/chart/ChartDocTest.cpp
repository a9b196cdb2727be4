#include "ChartFixtures.h"
#include "ui/chart/ChartScale.h"

#include <gtest/gtest.h>

// A builder fills series by position: it reuses what is there, creates what is missing, and a series of
// another kind at its position gives way to a new one.
TEST(ChartDocTest, SeriesAreAddressedByPosition)
{
    ChartDoc doc;
    bool created = false;
    ChartSeries &first = doc.seriesAt(0, SeriesKind::Line, &created);
    EXPECT_TRUE(created);
    first.title = "7";
    first.add(1, 80);
    EXPECT_EQ(doc.seriesAt(0, SeriesKind::Line, &created).title, "7");
    EXPECT_FALSE(created);
    const TColor second = doc.seriesAt(1, SeriesKind::Line).color;
    EXPECT_NE(second, doc.series(0).color);

    ChartSeries &bar = doc.seriesAt(0, SeriesKind::Bar, &created);
    EXPECT_TRUE(created);
    EXPECT_TRUE(bar.points.isEmpty());
    EXPECT_EQ(doc.seriesCount(), 2);
}

TEST(ChartDocTest, BuildersClearOutOtherKindsAndTheRefreshDropsUnusedSeries)
{
    ChartDoc doc;
    const SeriesKind kinds[] = {SeriesKind::Line,  SeriesKind::Bar,  SeriesKind::Line,
                                SeriesKind::Point, SeriesKind::Line, SeriesKind::Line};
    for (int k = 0; k < 6; ++k)
        doc.seriesAt(k, kinds[k]).title = QString::number(k);

    doc.removeSeriesNotOf(SeriesKind::Line);
    QStringList titles;
    for (const ChartSeries &series : doc.allSeries())
        titles << series.title;
    EXPECT_EQ(titles, QStringList({"0", "2", "4", "5"}));

    doc.truncateSeries(2);
    EXPECT_EQ(doc.seriesCount(), 2);
    EXPECT_EQ(doc.series(1).title, "2");
    doc.truncateSeries(5);
    EXPECT_EQ(doc.seriesCount(), 2);

    doc.title = QStringList{"Lap Times"};
    doc.bands.append(ChartBand{3, 5, 0, 0x00FFFF, {}});
    doc.bottomAxis.setMinMax(1, 9);
    doc.clear();
    EXPECT_EQ(doc, ChartDoc());
}

// An axis refuses a minimum above its maximum and a maximum below its minimum, as they are shown, and keeps
// what it had.
TEST(ChartDocTest, AxisRefusesAnInvertedRange)
{
    ChartDoc doc;
    addLine(doc, "7", {{1, 60}, {2, 100}});

    EXPECT_TRUE(doc.setAxisMinimum(AxisId::Left, 70));
    doc.leftAxis.setAutoMinimum(false);
    EXPECT_EQ(EffectiveRange(doc, AxisId::Left), (AxisRange{70, 100}));
    EXPECT_FALSE(doc.setAxisMinimum(AxisId::Left, 101));
    EXPECT_FALSE(doc.setAxisMaximum(AxisId::Left, 69));
    EXPECT_TRUE(doc.setAxisMaximum(AxisId::Left, 90));
    doc.leftAxis.setAutoMaximum(false);
    EXPECT_EQ(EffectiveRange(doc, AxisId::Left), (AxisRange{70, 90}));

    EXPECT_FALSE(doc.bottomAxis.setMinMax(5, 4));
    EXPECT_TRUE(doc.bottomAxis.automatic());
    EXPECT_TRUE(doc.bottomAxis.setMinMax(4, 4));
    EXPECT_FALSE(doc.bottomAxis.automatic());
}

TEST(ChartDocTest, EffectiveRangeFollowsTheDataAtAutomaticEnds)
{
    ChartDoc doc;
    EXPECT_EQ(EffectiveRange(doc, AxisId::Bottom), (AxisRange{0, 1}));

    addLine(doc, "7", {{1, 80}, {3, 82}});
    ChartSeries &weather = addLine(doc, "Temp", {{2, 20}, {6, 25}});
    weather.axis = SeriesAxis::Right;
    EXPECT_EQ(EffectiveRange(doc, AxisId::Bottom), (AxisRange{1, 6}));
    EXPECT_EQ(EffectiveRange(doc, AxisId::Left), (AxisRange{80, 82}));
    EXPECT_EQ(EffectiveRange(doc, AxisId::Right), (AxisRange{20, 25}));

    // Bars reach down to 0 and are shown whole at the ends of the x range.
    ChartSeries &bars = doc.addSeries(SeriesKind::Bar);
    bars.add(1, 4);
    bars.add(3, 7);
    EXPECT_EQ(EffectiveRange(doc, AxisId::Bottom), (AxisRange{0, 6}));
    EXPECT_EQ(EffectiveRange(doc, AxisId::Left), (AxisRange{0, 82}));

    // A fixed end stays; an automatic end beyond it meets it; a one-value range is widened.
    ASSERT_TRUE(doc.rightAxis.setMinMax(0, 10));
    doc.rightAxis.setAutoMinimum(true);
    EXPECT_EQ(EffectiveRange(doc, AxisId::Right), (AxisRange{9, 10}));
    ChartDoc single;
    addLine(single, "3", {{5, 90}});
    EXPECT_EQ(EffectiveRange(single, AxisId::Bottom), (AxisRange{4, 6}));
}

TEST(ChartDocTest, AKeptRecordGivesTheExtentOnlyWhileItsPointsStand)
{
    // Each case records the extent of the points 1..4 at y 10..40, then changes the series: extent() must
    // give what a read of every point gives.
    const struct
    {
        const char *name;
        void (*change)(ChartSeries &);
    } cases[] = {
        {"points added", [](ChartSeries &s) { s.add(5, 50); }},
        {"cut back below the record, then as many again",
         [](ChartSeries &s) {
             s.cutBack(1);
             for (int x = 2; x <= 4; ++x)
                 s.add(x, 15);
         }},
        {"cut back to the record", [](ChartSeries &s) { s.cutBack(4); }},
        {"cleared and drawn again",
         [](ChartSeries &s) {
             s.clear();
             for (int x = 1; x <= 4; ++x)
                 s.add(x, 5);
         }},
        {"points of another list",
         [](ChartSeries &s) {
             s.points = QList<ChartPoint>(4, ChartPoint{7, 70});
         }},
        {"copied on a change while shared",
         [](ChartSeries &s) {
             const QList<ChartPoint> shared = s.points;
             s.points[0].y = -3;
         }},
        {"a point added, then sorted",
         [](ChartSeries &s) {
             s.add(5, 0);
             SortByY(s);
         }},
        {"renumbered", [](ChartSeries &s) { RenumberX(s); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChartSeries series;
        for (int x = 1; x <= 4; ++x)
            series.add(x, 10 * x);
        series.recordKept();
        c.change(series);
        ChartSeries reread;
        reread.points = QList<ChartPoint>(series.points.cbegin(), series.points.cend());
        PointsExtent expected;
        for (const ChartPoint &point : std::as_const(reread.points))
            expected.take(point);
        EXPECT_EQ(series.extent(), expected);
        EXPECT_EQ(reread.extent(), expected);
    }
}

// The records of a series made while its recorded points stood share a run, whatever list the points moved
// into as they grew; points changed behind the record start another run, even in the same list.
TEST(ChartDocTest, KeptRecordsShareARunWhileTheirPointsStand_Issue164)
{
    ChartSeries series;
    for (int x = 1; x <= 4; ++x)
        series.add(x, 10 * x);
    series.recordKept();
    const quint64 run = series.keptRun();
    EXPECT_NE(run, 0U);
    EXPECT_EQ(series.keptCount(), 4);

    // Grown through lists of its own and while another list shared it, and cut back to the record.
    for (int x = 5; x <= 300; ++x) {
        const QList<ChartPoint> shared = x % 50 == 0 ? series.points : QList<ChartPoint>();
        series.add(x, 10 * x);
    }
    {
        const QList<ChartPoint> shared = series.points;
        series.cutBack(200);
    }
    EXPECT_EQ(series.keptRun(), run);
    EXPECT_EQ(series.keptCount(), 4);
    series.recordKept();
    EXPECT_EQ(series.keptRun(), run);
    EXPECT_EQ(series.keptCount(), 200);

    // Cleared and drawn again in the same list: another run.
    series.clear();
    for (int x = 1; x <= 200; ++x)
        series.add(x, 5);
    series.recordKept();
    EXPECT_NE(series.keptRun(), run);
    EXPECT_NE(series.keptRun(), 0U);
    // Cut back below the record: nothing kept.
    series.cutBack(100);
    EXPECT_EQ(series.keptCount(), 0);
    EXPECT_EQ(series.keptRun(), 0U);
}
