#include "windows/graphs/TowChart.h"

#include "LapChartFixture.h"
#include "windows/graphs/GraphMenuActions.h"

#include <QMenu>

namespace {

// Car 12: six laps of 90 s with a smallest gap of n s in lap n, and a section S2 (1 mile) run in 40 s,
// entered 0.5 s behind the car ahead; a seventh lap record is the lap in progress.
class TowChartTest : public LapChartFixture
{
protected:
    void SetUp() override
    {
        for (const auto &[alias, miles] : {std::pair{"S1", 0.0}, std::pair{"S2", 1.0}}) {
            TSectionData section;
            section.Name = section.Alias = QLatin1String(alias);
            section.Length = miles;
            Track.SectionList.append(section);
        }
        AddSectionItems(window, 1);
        LiveSessionInfo.TrackLength = 2.5;
        check("mnuTowAnalysis");
        TCompetitorInfo &car = carWithLaps(QStringLiteral("12"), 7, [](int n, TLapTimes &lap) {
            lap.MinimumGap = n * 1000;
            lap.Sections.setLength(2);
            lap.Sections[0].SectionTime = 30000;
            lap.Sections[1].SectionTime = 40000;
            lap.Sections[1].GapOnTrack = 500;
        });
        car.Laps = 6;
        car.LapList[2].TrackStatus = QStringLiteral("Y");
        car.LapList[3].LapStatus = QStringLiteral("P");
        car.LapList[4].LapStatus = QStringLiteral("TOWLAP");
        car.LapList[5].LapStatus = QStringLiteral("INVALIDATED");
        car.LapList[0].LapTime = 90000;
    }
};

} // namespace

TEST_F(TowChartTest, LapModeDrawsGreenTimedLapsAgainstTheirSmallestGap)
{
    // The lap options of the other charts change nothing here.
    for (const char *item : {"mnuExcludeTow", "mnuYellowLaps", "mnuPitStops", "mnuMaxLaps"})
        check(item);
    build(BuildTowAnalysis, {"12"});
    ASSERT_EQ(counter, 1);
    EXPECT_EQ(window.chart.title, QStringList{"Tow Analysis -  Lap Time vs. Minimum Gap"});
    EXPECT_EQ(window.chart.leftAxis.title, "Time");
    EXPECT_EQ(window.chart.bottomAxis.title, "Tow (minimum Gap during lap)");
    EXPECT_EQ(xs(series()), (QList<double>{1, 6}));
    EXPECT_EQ(ys(series()), (QList<double>{90, 90}));
    EXPECT_FALSE(series().lineVisible);
    EXPECT_TRUE(series().pointsVisible);
    EXPECT_EQ(series().points[0].color, ChartPoint::SeriesColor);
}

TEST_F(TowChartTest, PointsAreLabelledWithTheirGap)
{
    LiveCompetitors[0].LapList[1].MinimumGap = 531;
    LiveCompetitors[0].LapList[6].MinimumGap = 12345;
    build(BuildTowAnalysis, {"12"});
    EXPECT_EQ(labels(series()), (QStringList{"0.53", "12.30"}));
}

TEST_F(TowChartTest, SpeedNeedsALengthAndFollowsMetric)
{
    const struct
    {
        const char *section; // the checked "Select Section" item, or none
        double trackLength;
        bool metric;
        QString title;
        QList<double> values;
    } cases[] = {
        {nullptr, 2.5, false, "Tow Analysis -  Lap Speed vs. Minimum Gap", {100, 100}},
        {nullptr, 2.5, true, "Tow Analysis -  Lap Speed vs. Minimum Gap", {160.9344, 160.9344}},
        // No track length: times under the speed titles.
        {nullptr, 0, false, "Tow Analysis -  Lap Speed vs. Minimum Gap", {90, 90}},
        {"mnuS2", 2.5, false, "Tow Analysis -  Section Speed vs. Gap", {90, 90}},
        // A section of no length draws nothing, in speed as in time.
        {"mnuS1", 2.5, false, "Tow Analysis -  Section Speed vs. Gap", {}},
    };
    check("mnuGraphAsSpeed");
    for (const auto &c : cases) {
        check("mnuS1", false);
        check("mnuS2", false);
        if (c.section)
            check(c.section);
        LiveSessionInfo.TrackLength = c.trackLength;
        LiveSessionInfo.Metric = c.metric;
        build(BuildTowAnalysis, {"12"});
        EXPECT_EQ(window.chart.title, QStringList{c.title}) << c.title.toStdString();
        const QList<double> values = ys(series());
        ASSERT_EQ(values.size(), c.values.size()) << c.title.toStdString();
        for (qsizetype i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.values[i], 1e-9) << c.title.toStdString();
        EXPECT_EQ(window.chart.leftAxis.title, "Speed");
    }
}

TEST_F(TowChartTest, SectionModePlotsTheSectionAgainstItsEntryGap)
{
    check("mnuS2");
    build(BuildTowAnalysis, {"12"});
    EXPECT_EQ(window.chart.title, QStringList{"Tow Analysis -  Section Time vs. Gap"});
    EXPECT_EQ(window.chart.subtitle, QStringList{"(S2)"});
    EXPECT_EQ(window.chart.bottomAxis.title, "Tow (Gap at section entry)");
    EXPECT_EQ(xs(series()), (QList<double>{0.5, 0.5}));
    EXPECT_EQ(ys(series()), (QList<double>{40, 40}));

    // A caption no section has turns the chart back to lap mode.
    Track.SectionList[1].Alias = QStringLiteral("S9");
    build(BuildTowAnalysis, {"12"});
    EXPECT_EQ(window.chart.title, QStringList{"Tow Analysis -  Lap Time vs. Minimum Gap"});
    EXPECT_EQ(ys(series()), (QList<double>{90, 90}));
}
