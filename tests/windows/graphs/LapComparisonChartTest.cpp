#include "windows/graphs/LapComparisonChart.h"

#include "LapChartFixture.h"

namespace {

// A 2-mile track of timelines SF (0 m), T1 (1000 m), T2 (not measured) and T3 (2000 m), and sections S1,
// S1A, S1B, S2 and STOPTIME. Car 1's best lap crosses them 0, 20, 30 and 40 s into an 80 s lap; car 2's
// 0, 25, 35 and 50 s into a 100 s lap; each section takes the car 10 (car 2: 12) s.
class LapComparisonChartTest : public LapChartFixture
{
protected:
    void SetUp() override
    {
        LiveSessionInfo.TrackLength = 2;
        for (const auto &[name, metres] : {std::pair{"SF", 0.0}, std::pair{"T1", 1000.0},
                                           std::pair{"T2", -1.0}, std::pair{"T3", 2000.0}}) {
            TTimeLine line;
            line.Name = QLatin1String(name);
            line.LapDistance = metres;
            Track.TimeLines.append(line);
        }
        for (const char *name : {"S1", "S1A", "S1B", "S2", "STOPTIME"}) {
            TSectionData section;
            section.Name = QLatin1String(name);
            section.Alias = section.Name.toLower();
            section.Length = 0.5;
            section.LapDistance = 800 * Track.SectionList.size();
            Track.SectionList.append(section);
        }
        bestLap(addCar(QStringLiteral("1")), {0, 20, 30, 40}, 80, 10);
        bestLap(addCar(QStringLiteral("2")), {0, 25, 35, 50}, 100, 12);
        check("mnuLapDiffAnalysis");
    }

    // The car's best lap: crossings at `at` seconds after 1000 s, the lap time and each section's time.
    static void bestLap(TCompetitorInfo &car, const QList<int> &at, int lapSeconds, int sectionSeconds)
    {
        TLapTimes &lap = car.FastLapTimes;
        lap.LapTime = lapSeconds * 1000;
        lap.Crossings.setLength(at.size());
        for (qsizetype k = 0; k < at.size(); ++k)
            lap.Crossings[k].ElapsedTime = (1000 + at[k]) * 1000;
        lap.Sections.setLength(Track.SectionList.size());
        for (TSectionTimes &section : lap.Sections)
            section.SectionTime = sectionSeconds * 1000;
    }

    // Car 1 first in the running order, car 2 fastest.
    static void orders()
    {
        for (TArrayOfScoreboard *order : {&ResultsOrder, &BestTimeOrder}) {
            order->setLength(3);
            const bool fastest = order == &BestTimeOrder;
            (*order)[1].Index = fastest ? 1 : 0;
            (*order)[2].Index = fastest ? 0 : 1;
        }
    }
};

} // namespace

TEST_F(LapComparisonChartTest, ZeroBaseDrawsEachCarsOwnLapAlongTheTrack)
{
    check("mnuBaseLapZero");
    check("mnuCompareBestLap");
    build(BuildLapDiffAnalysis, {"1", "2"});
    ASSERT_EQ(counter, 2);
    EXPECT_EQ(window.chart.title,
              (QStringList{"Lap Analysis -  Lap Diff at line vs. Distance into Lap", " Best Lap"}));
    EXPECT_EQ(window.chart.leftAxis.title, "Time to timeline (s)");
    EXPECT_EQ(ys(series(0)), (QList<double>{0, 20, 30, 40, 80}));
    EXPECT_EQ(ys(series(1)), (QList<double>{0, 25, 35, 50, 100}));
    // The unmeasured timeline sits just left of 0; the lap ends at the track length.
    const QList<double> x = xs(series(0));
    EXPECT_DOUBLE_EQ(x[1], 1000 / 1609.344);
    EXPECT_LT(x[2], 0);
    EXPECT_GT(x[2], -0.001);
    EXPECT_EQ(x[4], 2);
    EXPECT_EQ(labels(series(0)), (QStringList{"SF", "T1", "T2", "T3", "SF"}));
}

TEST_F(LapComparisonChartTest, FirstPlaceBaseComesFromTheBestTimesInARace)
{
    orders();
    check("mnuBaseLapBestLap");
    check("mnuCompareBestLap");
    build(BuildLapDiffAnalysis, {"1", "2"});
    EXPECT_EQ(window.chart.title[1], "P1 Best Lap vs.  Best Lap");
    EXPECT_EQ(window.chart.leftAxis.title, "Delta Time to timeline (s)");
    // The race's fastest car is car 2: its own series is 0 throughout.
    EXPECT_EQ(ys(series(1)), (QList<double>{0, 0, 0, 0, 0}));
    EXPECT_EQ(ys(series(0)), (QList<double>{0, -5, -5, -10, -20}));

    // Outside a race the first of the running order.
    LiveSessionInfo.RunType = QStringLiteral("P");
    build(BuildLapDiffAnalysis, {"1", "2"});
    EXPECT_EQ(ys(series(0)), (QList<double>{0, 0, 0, 0, 0}));
}

TEST_F(LapComparisonChartTest, CrossingsMissingOrBeyondTheLapGiveNoPoint)
{
    check("mnuBaseLapSpecificLap");
    check("mnuCompareBestLap");
    window.BaseLapCarNumber = QStringLiteral("2");
    window.BaseLapNumber = 1;
    TCompetitorInfo &base = LiveCompetitors[1];
    base.LapList.setLength(2);
    base.LapList[1] = base.FastLapTimes;
    base.LapList[1].Crossings = base.FastLapTimes.Crossings.copy();
    base.LapList[1].Crossings[1].ElapsedTime = 0; // the base lap missed T1
    TLapTimes &compare = LiveCompetitors[0].FastLapTimes;
    compare.Crossings[3].ElapsedTime = (1000 + 150) * 1000; // 140 s behind at T3: past its 80 s lap
    build(BuildLapDiffAnalysis, {"1"});
    EXPECT_EQ(window.chart.title[1], "#2 Lap 1 vs.  Best Lap");
    EXPECT_EQ(xs(series(0)).size(), 3);
    EXPECT_EQ(ys(series(0)), (QList<double>{0, -5, -20}));

    // A lap in progress caps nothing.
    compare.LapTime = 0;
    build(BuildLapDiffAnalysis, {"1"});
    EXPECT_EQ(ys(series(0)), (QList<double>{0, -5, 100}));
}

TEST_F(LapComparisonChartTest, CurrentOrSpecificLapTakesTheCarsLapListEntry)
{
    TCompetitorInfo &car = LiveCompetitors[0];
    car.LapList.setLength(3);
    car.LapList[2].Crossings.setLength(4);
    car.LapList[2].Crossings[0].ElapsedTime = 500000;
    car.LapList[2].Crossings[1].ElapsedTime = 521000;
    car.CrossingLap = 2;
    check("mnuBaseLapZero");
    check("mnuCompareCurrentLap");
    build(BuildLapDiffAnalysis, {"1", "2"});
    // Only the lines passed, no end of lap while it runs; car 2 has no lap 0 to draw.
    EXPECT_EQ(ys(series(0)), (QList<double>{0, 21}));
    EXPECT_TRUE(series(1).points.isEmpty());

    check("mnuCompareCurrentLap", false);
    check("mnuCompareSpecificLap");
    window.CompareLapNumber = 7;
    build(BuildLapDiffAnalysis, {"1", "2"});
    EXPECT_EQ(window.chart.title[1], " Lap 7");
    EXPECT_EQ(counter, 2);
    EXPECT_TRUE(series(0).points.isEmpty());
}

TEST_F(LapComparisonChartTest, SectionChartDrawsTheSectorsBySpeedAndUnit)
{
    check("mnuLapAnalysis");
    check("mnuBaseLapZero");
    check("mnuCompareBestLap");
    check("mnuGraphAsSpeed");
    build(BuildLapAnalysis, {"1"});
    EXPECT_EQ(window.chart.title, (QStringList{"Lap Analysis - Section Details", " Best Lap (speed)"}));
    EXPECT_EQ(window.chart.leftAxis.title, "Section Speed (mph)");
    // S1 is split into S1A and S1B; STOPTIME is no sector.
    EXPECT_EQ(labels(series(0)), (QStringList{"s1a", "s1b", "s2"}));
    EXPECT_EQ(ys(series(0)), (QList<double>{180, 180, 180}));
    EXPECT_DOUBLE_EQ(xs(series(0))[0], 800 / 1609.344);

    LiveSessionInfo.Metric = true;
    build(BuildLapAnalysis, {"1"});
    EXPECT_EQ(window.chart.leftAxis.title, "Section Speed (Kph)");
    EXPECT_DOUBLE_EQ(ys(series(0))[0], 180 * 1.609344);
    EXPECT_DOUBLE_EQ(xs(series(0))[0], 0.8);
}

TEST_F(LapComparisonChartTest, SeriesTitlesNameDriverAndMake)
{
    LiveCompetitors[0].LastName = QStringLiteral("Smith");
    LiveCompetitors[0].Engine = QStringLiteral("Make");
    check("mnuBaseLapZero");
    check("mnuCompareBestLap");
    check("mnuChartDriverName");
    check("mnuChartMake");
    build(BuildLapDiffAnalysis, {"1"});
    EXPECT_EQ(series(0).title, "1-Smith-Make");
}

TEST_F(LapComparisonChartTest, MissingChoicesOrBaseLapEndTheBuildWithATitle)
{
    const struct
    {
        const char *base;    // checked base item, or none
        const char *compare; // checked compare item, or none
        QStringList title;
    } cases[] = {
        // The menu's starting state.
        {"mnuBaseLapZero",
         nullptr,
         {"Lap Analysis -  Lap Diff at line vs. Distance into Lap", "Compare Lap not selected."}},
        {nullptr,
         "mnuCompareBestLap",
         {"Lap Analysis -  Lap Diff at line vs. Distance into Lap", "Base Lap not selected"}},
        // No running order: no first-place car.
        {"mnuBaseLapBestLap", "mnuCompareBestLap", {"Lap Analysis - Base Lap invalid."}},
        {"mnuBaseLapTeamBestLap", "mnuCompareBestLap", {"Lap Analysis - Base Lap invalid."}},
    };
    for (const auto &c : cases) {
        for (const char *item :
             {"mnuBaseLapZero", "mnuBaseLapBestLap", "mnuBaseLapTeamBestLap", "mnuCompareBestLap"})
            check(item, false);
        if (c.base)
            check(c.base);
        if (c.compare)
            check(c.compare);
        build(BuildLapDiffAnalysis, {"1", "2"});
        EXPECT_EQ(window.chart.title, c.title) << c.title.join('|').toStdString();
        EXPECT_EQ(counter, 0);
    }
}
