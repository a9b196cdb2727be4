/*
 * Draws the section chart for a car with made-up laps and checks the points, titles and axes it
 * leaves. The fixture gives the track two sections, adds their menu items and turns section
 * analysis on. A test then adds car 12, checks the options it is about and calls build, which
 * draws from the checked items and the shared session and track data. Options must be checked
 * before build, as the chart reads them while drawing.
 */
#include "windows/graphs/SectionChart.h"

#include "LapChartFixture.h"
#include "windows/graphs/GraphMenuActions.h"

#include <QMenu>

namespace {

// A track of sections S1 (0.5 miles) and S2 (1 mile); lap n runs S2 in 40 + n s.
class SectionChartTest : public LapChartFixture
{
protected:
    void SetUp() override
    {
        for (const auto &[alias, miles] : {std::pair{"S1", 0.5}, std::pair{"S2", 1.0}}) {
            TSectionData section;
            section.Name = section.Alias = QLatin1String(alias);
            section.Length = miles;
            Track.SectionList.append(section);
        }
        // The section items, such as the mnuS2 checked by the tests, come from the track's
        // sections, so the list has to be filled first.
        AddSectionItems(window, 1);
        check("mnuSectionAnalysis");
    }

    // The edit runs after the default times are set, so a test can override them or cut the
    // section list of a single lap.
    void carWithSections(int count, const std::function<void(int, TLapTimes &)> &edit = {})
    {
        carWithLaps(QStringLiteral("12"), count, [&edit](int n, TLapTimes &lap) {
            lap.Sections.setLength(2);
            lap.Sections[0].SectionTime = 30000;
            // Times are stored in milliseconds and drawn in seconds: lap 1 stores 41000 and is
            // drawn at 41.
            lap.Sections[1].SectionTime = (40 + n) * 1000;
            if (edit)
                edit(n, lap);
        });
    }
};

} // namespace

TEST_F(SectionChartTest, WithoutASectionOnlyTheTitleAsksForOne)
{
    carWithSections(3);
    build(BuildSectionAnalysis, {QStringLiteral("12")});
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(window.chart.title, QStringList{QStringLiteral("Section Analysis - please select section")});
}

TEST_F(SectionChartTest, TheCheckedCaptionLosesOnlyItsFirstAmpersand)
{
    QMenu menu;
    for (const char *caption : {"&S1", "P&&L&2", "S3"})
        menu.addAction(QLatin1String(caption))->setCheckable(true);
    EXPECT_EQ(CheckedSectionName(menu), QString());
    menu.actions()[0]->setChecked(true);
    EXPECT_EQ(CheckedSectionName(menu), QStringLiteral("S1"));
    menu.actions()[1]->setChecked(true);
    EXPECT_EQ(CheckedSectionName(menu), QStringLiteral("P&L&2")); // the last checked one wins
}

TEST_F(SectionChartTest, LapsWithoutTheSectionArePassedOver)
{
    carWithSections(5, [](int n, TLapTimes &lap) {
        // Lap 2 has no entry for S2 and lap 4 has one with a time of 0. Both are left out, and the
        // other laps keep their own numbers on the x axis instead of closing up.
        if (n == 2)
            lap.Sections.setLength(1);
        if (n == 4)
            lap.Sections[1].SectionTime = 0;
    });
    check("mnuS2");
    build(BuildSectionAnalysis, {QStringLiteral("12")});
    ASSERT_EQ(counter, 1);
    EXPECT_EQ(xs(series()), (QList<double>{1, 3, 5}));
    EXPECT_EQ(ys(series()), (QList<double>{41, 43, 45}));
    EXPECT_EQ(window.chart.title, QStringList{QStringLiteral("S2 Section Times (s)")});
    EXPECT_EQ(window.chart.leftAxis.title, QStringLiteral("Section Time (s)"));
}

TEST_F(SectionChartTest, SpeedsNeedTheTrackLengthAndUseTheSectionLength)
{
    carWithSections(1);
    check("mnuS2");
    check("mnuGraphAsSpeed");
    build(BuildSectionAnalysis, {QStringLiteral("12")});
    EXPECT_EQ(ys(series()), QList<double>{41}); // seconds under speed titles
    EXPECT_EQ(window.chart.title, QStringList{QStringLiteral("S2 Section Speed (mph)")});
    EXPECT_EQ(window.chart.leftAxis.title, QStringLiteral("Section Average Speed (mph)"));

    // The speed comes from the 1 mile of S2, not the 2 miles of the track: 3600 / 41 is about 87.8
    // mph, where the track length would give twice that.
    LiveSessionInfo.TrackLength = 2;
    build(BuildSectionAnalysis, {QStringLiteral("12")});
    EXPECT_DOUBLE_EQ(series().points[0].y, 3600.0 / 41);
}

TEST_F(SectionChartTest, EveryValueIsDrawnAndTheTimeRangeLeavesTheAxis)
{
    carWithSections(3);
    // Lap 3 takes 43 s, above this axis top of 42, and lap 1 is labelled 13:01:00, before the
    // range start of 13:01:30. Both are still drawn.
    window.chart.leftAxis.setMinMax(0, 42);
    window.TimeRangeStart = 13 * 3600 + 90;
    window.TimeRangeEnd = 14 * 3600;
    check("mnuS2");
    check("mnuvsTimeOfDay");
    build(BuildSectionAnalysis, {QStringLiteral("12")});
    EXPECT_EQ(series().count(), 3);
    EXPECT_TRUE(window.chart.bottomAxis.automatic());
    EXPECT_EQ(series().labelText(0), QStringLiteral("13:01:00.000"));
    EXPECT_EQ(window.chart.bottomAxis.title, QStringLiteral("TOD"));
}

TEST_F(SectionChartTest, SortedSectionTimesRankBestFirst)
{
    carWithSections(
        4, [](int n, TLapTimes &lap) { lap.Sections[1].SectionTime = (n == 3 ? 30 : 40 + n) * 1000; });
    check("mnuS2");
    check("mnuSortByLapTimes");
    build(BuildSectionAnalysis, {QStringLiteral("12")});
    // The times are 41, 42, 30 and 44 s, so lap 3 comes first. The x values become ranks counted
    // from 0, and the lap numbers survive in the labels.
    EXPECT_EQ(labels(series()), (QStringList{"3", "1", "2", "4"}));
    EXPECT_EQ(xs(series()), (QList<double>{0, 1, 2, 3}));
    EXPECT_EQ(window.chart.title.last(), QStringLiteral(" (Sorted)"));
}
