#include "feed/TwoClassRace.h"
#include "mainwindow/DisplaySettings.h"
#include "session/DisplayView.h"
#include "ui/grid/GridModel.h"
#include "windows/laps/BestLapCellStyle.h"
#include "windows/laps/LapTimesMatrix.h"
#include "windows/laps/SplitCellStyle.h"
#include "windows/laps/TimeCardFixture.h"

namespace {

// The two-class race decoded into the model, car 5 (second in GTD) the team car, "Exclude Other Classes" on.
class ClassLeaderRaceTest : public TimeCardFixture
{
protected:
    void SetUp() override
    {
        TimeCardFixture::SetUp();
        TwoClassRace::run();
        SelectDisplayView();
        TeamCarIndex = TwoClassRace::indexOf("5");
        TeamCar = TwoClassRace::car("5");
        ExcludeOtherClasses = true;
    }
    void TearDown() override
    {
        ExcludeOtherClasses = false;
        TimeCardFixture::TearDown();
    }

    int summary(const char *code) const
    {
        return table.locate({table.fieldIndex(u"Car")}, {QString::fromLatin1(code)});
    }
};

} // namespace

// The time card of car 5 compares it with the GTD leader, car 9 (third, 120 s laps), not with car 3, the
// car entered first. Each car's theoretical lap is half a second under its lap.
TEST_F(ClassLeaderRaceTest, Issue139TimeCardP1RowsAreTheClassLeaders)
{
    for (const TwoClassRace::Car &entry : TwoClassRace::Cars)
        TwoClassRace::car(entry.number).BestSections.LapTime = entry.lapMs - 500;
    const TimeCardFields fields(table, Track);
    WriteSummaryRows(table, fields, TwoClassRace::car("5"));
    struct Case
    {
        const char *code, *p, *driver;
        double lapTime;
    };
    const Case cases[] = {
        {"P1TL", "3", "Car #9", 119.5},
        {"VsP1TL", "0", "Vs. P1 Theoretic", 55.0}, // the field holds 16 characters
        {"P1BL", "3", "Driver 9", 120.0},
        {"VsP1BL", "0", "Vs. P1 Best Lap", 55.0},
    };
    for (const Case &c : cases) {
        const int row = summary(c.code);
        ASSERT_GE(row, 0) << c.code;
        EXPECT_EQ(value(row, "P").toString().toStdString(), c.p) << c.code;
        EXPECT_EQ(value(row, "Driver").toString().toStdString(), c.driver) << c.code;
        EXPECT_DOUBLE_EQ(value(row, "LapTime").toDouble(), c.lapTime) << c.code;
    }
}

// F3 averages car 5's laps over as many laps as its class leader has run: car 9's 4, not car 3's 5.
TEST_F(ClassLeaderRaceTest, Issue139LapsToAverageFollowTheClassLeader)
{
    LapTimesMatrix matrix;
    const LapTimesMatrix::Outcome outcome =
        matrix.update(DisplayCompetitors, DisplayOrder, CurrentLapTimesLayout({}),
                      LapTimesMatrix::CurrentAverageBase(0, 1.0));
    EXPECT_EQ(outcome.lapsToAverage.count, 4);
    EXPECT_EQ(outcome.lapsToAverage.caption.toStdString(), "# Laps To Average (4Laps, 100%)");
}

// With the heat map a section cell of the best lap and the split analysis grids takes its stage against the
// class leader's time there (each car runs S1 in half its lap): car 3 is 2.2 % slower than car 7, car 9 is
// level with itself.
TEST_F(ClassLeaderRaceTest, Issue139HeatMapsCompareWithTheClassLeader)
{
    Track.SSections = 2;
    for (const TwoClassRace::Car &entry : TwoClassRace::Cars) {
        TCompetitorInfo &car = TwoClassRace::car(entry.number);
        for (TLapTimes *lap : {&car.FastLapTimes, &car.BestSections}) {
            lap->Sections.setLength(Track.SectionList.size());
            lap->Sections[0].SectionTime = entry.lapMs / 2;
        }
    }
    ArrayOfHeatMap stages;
    for (const auto &[threshold, color] :
         {std::pair{-100.0, 0x0000FF}, {-5.0, 0x008CFF}, {-0.0000001, 0x800080}})
        stages.append(THeatMap{threshold, TColor(color)});
    // A grid of the layout's titles with a row per car, its S1 cell filled.
    const auto fill = [](GridModel &grid, const QStringList &titles) {
        grid.setTitles(titles);
        grid.setRowCount(3);
        for (const auto &[row, number] : {std::pair{1, "3"}, {2, "9"}}) {
            grid.setCell(2, row, QString::fromLatin1(number));
            grid.setCell(int(titles.indexOf(u"S1")), row, QStringLiteral("1:00.000"));
        }
    };

    BestLapPaint best = BestLapPaint::fromModel(BestLapGridLayout::of({}, Track, false));
    best.heatMap = true;
    best.stages = stages;
    GridModel bestGrid;
    fill(bestGrid, best.layout.header);
    SplitPaint split = SplitPaint::fromModel(SplitGridLayout::of({}, Track.SectionList), nullptr);
    split.heatMap = true;
    split.stages = stages;
    GridModel splitGrid;
    fill(splitGrid, split.layout.header(SplitGridUnits::fromModel()));
    const int bestS1 = bestGrid.findTitle(QStringLiteral("S1"));
    const int splitS1 = splitGrid.findTitle(QStringLiteral("S1"));
    ASSERT_GE(bestS1, 0);
    ASSERT_GE(splitS1, 0);
    const std::pair<int, TColor> cases[] = {{1, 0x008CFF}, {2, 0x800080}};
    for (const auto &[row, brush] : cases) {
        EXPECT_EQ(BestLapCellStyle(bestGrid, bestS1, row, best).brush, brush)
            << bestGrid.cell(2, row).toStdString();
        EXPECT_EQ(SplitCellStyle(splitGrid, splitS1, row, split).brush, brush)
            << splitGrid.cell(2, row).toStdString();
    }
}
