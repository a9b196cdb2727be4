/*
 * Checks the summary drawing of the analysis map: which rows are compared, the colour of each
 * section's stretch, the texts in its box and the caption left on the owner. The fixture tests
 * change cars, orders or menu checks, then either ask SummaryRowsOf for the rows alone or draw
 * into a MapScene and read back its polylines, texts and boxes. The view and the context hold
 * addresses of fixture members, so a change made after construction reaches the next call. The
 * last test goes through the registered passes instead and fills the shared session data first.
 */
#include "maps/analysis/SummaryMap.h"

#include "MapFixture.h"
#include "maps/analysis/ComparisonMaps.h"
#include "maps/analysis/MapDrawingPass.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using Kind = MapSceneItem::Kind;

// These five values, the track colour 9 and the leader colour 8 all differ, so the colour of a
// stroke tells which of them was picked.
constexpr SectionDeltaColors SummaryColors{1, 2, 3, 4, 5};
constexpr TColor SummaryTrackColour = 9;
constexpr TColor Leader = 8;

// The lap time is the sum of the sections, so {9900, 18900} gives 28800. One owner goes on every
// section; a test that needs different owners overwrites Sections[i].Section afterwards.
TLapTimes summaryLap(std::initializer_list<qint64> times, const char *owner = "")
{
    TLapTimes lap;
    for (qint64 t : times) {
        TSectionTimes e;
        e.SectionTime = t;
        e.Section = QString::fromLatin1(owner);
        lap.Sections.append(e);
        lap.LapTime += t;
    }
    return lap;
}

// Two standard sections of 1000 m on a 2000 m outline; cars "7" (Ames), "21" (Baker) and "30" (Cole).
class SummaryMapTest : public ::testing::Test
{
protected:
    SummaryMapTest()
        : fixture(2000)
    {
        fixture.uncheck("mnuDisplayTypeDefault");
        fixture.check({"mnuDisplayTypeSummary"});
        fixture.owner.TrackColor = SummaryTrackColour;
        fixture.owner.LeaderColor = Leader;
        // Lengths are stored in miles: 2000 m divided by 1609.344 is about 1.243.
        Track.TrackLength = 2000 / 1609.344;
        Track.TimeLines = {MapFixture::timeline(QStringLiteral("L0"), 0),
                           MapFixture::timeline(QStringLiteral("L1"), 1000)};
        // Naming std::tuple in the first entry fixes the element type for the braces that follow.
        // S2 ends at L0, so the two sections close the lap.
        for (const auto &[name, start, end] : {std::tuple{"S1", "L0", "L1"}, {"S2", "L1", "L0"}}) {
            TSectionData s;
            s.Name = QString::fromLatin1(name);
            s.Type = QStringLiteral("S");
            s.Start = QString::fromLatin1(start);
            s.End = QString::fromLatin1(end);
            s.Length = 1000 / 1609.344;
            Track.SectionList.append(s);
        }
        // Times are in milliseconds: the laps add up to 30000, 29500 and 32000. Baker has the
        // fastest lap although Ames is quicker in S1.
        for (const auto &[number, name, s1, s2] : {std::tuple{"7", "Ames", 10000, 20000},
                                                   {"21", "Baker", 10500, 19000},
                                                   {"30", "Cole", 11000, 21000}}) {
            TCompetitorInfo car;
            car.Number = QString::fromLatin1(number);
            car.LastName = QString::fromLatin1(name);
            car.FastLapTimes = summaryLap({s1, s2});
            car.BestSections = summaryLap({s1 - 100, s2 - 100});
            cars.append(car);
        }
        optimal = summaryLap({9900, 18900}, "7");
        view.competitors = &cars;
        view.displayOrder = &order;
        view.bestTimeOrder = &best;
        view.sessionOptimal = &optimal;
        view.runType = QStringLiteral("P");
        view.liveDecimals = 3;
        // Gives the index into cars, or -1 for a number that is not there. Both returns are cast
        // to qint32 because a lambda without a declared return type needs them to agree.
        view.find = [this](const QString &number) {
            for (qsizetype i = 0; i < cars.size(); ++i)
                if (cars[i].Number == number)
                    return qint32(i);
            return qint32(-1);
        };
        context.Owner = &fixture.owner;
        context.Target = &scene;
        context.Width = 2000;
        context.Height = 600;
    }

    // Slot 0 is a blank entry, so the first car stands at position 1: {1, 0} puts Baker first and
    // Ames second.
    void setOrder(TArrayOfScoreboard &list, std::initializer_list<int> indexes)
    {
        list = {TScoreboard{}};
        for (int index : indexes)
            list.append(TScoreboard{QString(), index, 0});
    }

    void draw() { DrawSummaryMap(context, view, {SummaryColors, 3}); }

    QList<TColor> strokeColours() const
    {
        QList<TColor> colours;
        for (const MapSceneItem *item : scene.itemsOf(Kind::Polyline))
            colours.append(item->color);
        return colours;
    }
    QStringList texts() const
    {
        QStringList found;
        for (const MapSceneItem *item : scene.itemsOf(Kind::Text))
            found.append(item->text);
        return found;
    }

    MapFixture fixture;
    ArrayOfCompetitors cars;
    TArrayOfScoreboard order, best;
    TLapTimes optimal;
    SummaryView view;
    MapScene scene;
    TMapDrawContext context;
};

} // namespace

// Commas, blanks and tabs all separate, and repeated commas leave no empty entries. Double quotes
// keep a number with a blank in it whole.
TEST(SplitFollowedCarsTest, SeparatorsAndQuotes)
{
    EXPECT_EQ(SplitFollowedCars(QStringLiteral("21, 7 30\t\"9 X\",,")),
              (QStringList{"21", "7", "30", "9 X"}));
    EXPECT_TRUE(SplitFollowedCars(QString()).isEmpty());
}

// The second argument is the number of ticks in a millisecond: 851234 at 10 is 85.1234 s. Zero and
// a full hour both read N/A, and a speed asked for with 5 decimals comes back with 3.
TEST(SummaryValuesTest, SecondsAndSpeeds)
{
    EXPECT_EQ(SummarySeconds(0, 1, 3), QStringLiteral("N/A"));
    EXPECT_EQ(SummarySeconds(3600000, 1, 3), QStringLiteral("N/A"));
    EXPECT_EQ(SummarySeconds(85123, 1, 3), QStringLiteral("85.123"));
    EXPECT_EQ(SummarySeconds(851234, 10, 4), QStringLiteral("85.1234"));
    EXPECT_EQ(SummarySpeed(187.123456, 5), QStringLiteral("187.123"));
    EXPECT_EQ(SummarySpeed(187.123456, 1), QStringLiteral("187.1"));
}

TEST_F(SummaryMapTest, NoOptimalLapTimeDrawsTheDefaultMap)
{
    // Only the total is cleared. The section times stay, so the missing lap time alone is what
    // leaves the rows empty.
    optimal.LapTime = 0;
    EXPECT_FALSE(SummaryRowsOf(view, false, false));
    draw();
    EXPECT_NE(fixture.owner.caption, QStringLiteral("Summary"));
    EXPECT_TRUE(context.Drawn);
}

TEST_F(SummaryMapTest, OptimalRowAloneInTheTrackColour)
{
    draw();
    EXPECT_EQ(fixture.owner.caption, QStringLiteral("Summary"));
    EXPECT_EQ(strokeColours(), (QList<TColor>{SummaryTrackColour, SummaryTrackColour}));
    // Label S1, its box's one row: the owner of the best time, no rank, the time.
    EXPECT_EQ(texts(), (QStringList{"Ames", "9.900", "Ames", "18.900"}));
    ASSERT_EQ(fixture.owner.SectionLabelControls.size(), 2);
    EXPECT_EQ(fixture.owner.SectionLabelControls[1].caption, QStringLiteral("S2"));
}

TEST_F(SummaryMapTest, ReferenceCarAloneIsComparedWithTheOptimalLap)
{
    // Baker stands first in the order and so becomes the reference car, in row 1 below the optimal
    // lap.
    setOrder(order, {1, 0});
    fixture.check({"mnuDisplayTypeVsBestLap"});
    const std::optional<SummaryRows> rows = SummaryRowsOf(view, true, false);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rows.size(), 2);
    EXPECT_EQ(rows->rows[1].Driver, QStringLiteral("Baker"));
    // No cars are followed, so the reference is set against the optimal row and the caption speaks
    // of best splits even though the best lap item is checked.
    EXPECT_EQ(rows->caption, QStringLiteral("Summary vs Best Splits"));
    draw();
    // Baker lost 600 in S1 and 100 in S2 against the optimal lap.
    EXPECT_EQ(strokeColours(), (QList<TColor>{SummaryColors.DeltaR1Color, SummaryColors.DeltaR2Color}));
    EXPECT_TRUE(texts().contains(QStringLiteral("10.500"))); // its own time

    // The scene is emptied in place, so context.Target stays valid and the texts read below come
    // from the second draw alone.
    scene = {};
    fixture.uncheck("mnuDisplayTypeVsBestLap");
    fixture.check({"mnuDisplayTypeVsBestSplits"});
    draw();
    EXPECT_TRUE(texts().contains(QStringLiteral("0.500"))); // best sections 10400 against 9900
}

TEST_F(SummaryMapTest, ReferenceCarByKindOfSession)
{
    setOrder(order, {2, 0, 1});
    setOrder(best, {1, 0, 2});
    // Run type "P" takes the first car of displayOrder, index 2; "R" takes the first of
    // bestTimeOrder, index 1.
    EXPECT_EQ(SummaryRowsOf(view, true, false)->rows[1].Driver, QStringLiteral("Cole"));
    view.runType = QStringLiteral("R");
    EXPECT_EQ(SummaryRowsOf(view, true, false)->rows[1].Driver, QStringLiteral("Baker"));
}

TEST_F(SummaryMapTest, FollowedCarThatIsTheReferenceGetsItsOwnRow)
{
    setOrder(order, {1, 0});
    // Car 21 gets a second row although it is already the reference, while 99 is not in cars and
    // adds none: optimal, Baker, Baker.
    view.followedCars = QStringLiteral("21,99");
    const std::optional<SummaryRows> rows = SummaryRowsOf(view, true, false);
    ASSERT_EQ(rows->rows.size(), 3);
    EXPECT_EQ(rows->rows[2].Driver, QStringLiteral("Baker"));
    EXPECT_EQ(rows->caption, QStringLiteral("Summary vs Best Lap"));
    // Row 2 against row 1 has no lap-time difference: the stretches show row 0 against row 1.
    draw();
    // The optimal lap is 600 and 100 quicker than Baker's. Both gains share one colour, whereas
    // losses of the same sizes get two.
    EXPECT_EQ(strokeColours(), (QList<TColor>{SummaryColors.DeltaGColor, SummaryColors.DeltaGColor}));
}

TEST_F(SummaryMapTest, BestTimeOwnerNoLongerListedReadsOptimal)
{
    // The lookup of 99 gives -1, so the name falls back to "Optimal" while the time is still
    // shown.
    optimal.Sections[1].Section = QStringLiteral("99");
    draw();
    EXPECT_EQ(texts(), (QStringList{"Ames", "9.900", "Optimal", "18.900"}));
}

TEST_F(SummaryMapTest, WiderOwnerWidensOnlyTheLaterBoxes)
{
    cars[0].LastName = QStringLiteral("Abercrombie-Smith");
    // Cole owns S1 and the long name comes only with S2, so the first box is drawn before the
    // width grows.
    optimal.Sections[0].Section = QStringLiteral("30");
    optimal.Sections[1].Section = QStringLiteral("7");
    draw();
    const QList<const MapSceneItem *> fills = scene.itemsOf(Kind::FilledRect);
    ASSERT_EQ(fills.size(), 2);
    // "Optimal" + 5, "XXX" and "XXX.XXXX" at 7 pixels a character; then the long name.
    EXPECT_EQ(fills[0]->rect.width(), 7 * 7 + 5 + 21 + 56);
    // 17 characters give 119 + 77 = 196 pixels against 131 for the first box. The 5 extra pixels
    // belong to the starting width only.
    EXPECT_EQ(fills[1]->rect.width(), 7 * 17 + 21 + 56);
}

TEST_F(SummaryMapTest, LabelCheck)
{
    fixture.owner.UseAlternateSectionNames = true;
    draw();
    EXPECT_EQ(fixture.owner.caption, QStringLiteral("Summary")) << "an empty alias still matches";
    EXPECT_EQ(fixture.owner.SectionLabelControls[0].caption, QString());

    TSectionData trap = Track.SectionList[0];
    trap.Name = QStringLiteral("s1");
    Track.SpeedTraps = {trap};
    fixture.owner.UseAlternateSectionNames = false;
    scene = {};
    draw();
    EXPECT_EQ(fixture.owner.caption,
              QStringLiteral("Error drawing Analysis Data, label count does not match"));
}

TEST_F(SummaryMapTest, HideSpeedTrapsDrawsNoTrap)
{
    TSectionData trap = Track.SectionList[0];
    trap.Type = QStringLiteral("T");
    Track.SpeedTraps = {trap};
    draw();
    // Two sections and the trap make three strokes; checking the menu item takes away the trap's.
    EXPECT_EQ(scene.itemsOf(Kind::Polyline).size(), 3);
    EXPECT_EQ(fixture.owner.SectionLabelControls.size(), 3);
    scene = {};
    fixture.check({"mnuHideSpeedTraps"});
    draw();
    EXPECT_EQ(scene.itemsOf(Kind::Polyline).size(), 2);
}

TEST_F(SummaryMapTest, LabelNearTheEdgeIsPushedInside)
{
    Track.SectionList[0].X = 1;
    Track.SectionList[0].Y = 1;
    fixture.owner.transform.MapOffsetX = 1990;
    fixture.owner.transform.MapOffsetY = -595;
    draw();
    const MapLabelHandle &label = fixture.owner.SectionLabelControls[0];
    // The label "S1" takes 14 pixels, so with the margin of 1 its left side is held at 1985; its
    // top is held at 569.
    EXPECT_EQ(label.left, 2000 - 14 - 1);
    EXPECT_EQ(label.top, 600 - 26 - 5);
}

TEST_F(SummaryMapTest, RegisteredForTheScreenPassOnly)
{
    RegisterComparisonMaps({}, {});
    TheoreticalBestLap = optimal;
    LiveCompetitors = cars;
    // Summary and best splits are both checked. The screen pass then draws the summary, the page
    // pass the best splits map.
    fixture.check({"mnuDisplayTypeVsBestSplits"});
    MapBackground background;
    DrawMap(background, fixture.owner, QSize(2000, 600));
    EXPECT_EQ(fixture.owner.caption, QStringLiteral("Summary"));
    // Cleared so that the check after the page pass cannot be met by the caption of the screen
    // pass.
    fixture.owner.caption.reset();
    QImage page(QSize(2000, 600), QImage::Format_ARGB32_Premultiplied);
    // The painter is declared after its image and so is destroyed first, as Qt requires of a paint
    // device.
    QPainter painter(&page);
    DrawMapOnCanvas(background, fixture.owner, painter, 0, 0, 2000, 600, 13, 13);
    EXPECT_TRUE(fixture.owner.caption->startsWith(QStringLiteral("Best Splits: Car #")))
        << "the page has no summary";
}
