/*
 * Checks which rows and colour bars the map legend shows and where they go. Legend builds a small
 * result list and the layout input, plan() runs LegendLayout on it, and labels and samples pull
 * one column of text out of the plan for comparison. Tests change the input between calls, and as
 * the plan is worked out anew on each call, the change shows in the next one.
 */
#include "windows/race/MapLegend.h"

#include <gtest/gtest.h>

namespace {

// Results with the given cars in slots 1.., every label 10 pixels a character.
struct Legend
{
    // The input points at cars and results in the same object, so a copied Legend would still read
    // the original's lists. The tests build each one in place.
    ArrayOfCompetitors cars;
    TArrayOfScoreboard results{TScoreboard{QString(), -1, 0}};
    LegendInput input;

    explicit Legend(std::initializer_list<const char *> numbers, const char *sessionType = "R",
                    int height = 400)
    {
        for (const char *number : numbers) {
            TCompetitorInfo car;
            car.Number = QString::fromLatin1(number);
            // The size is read before the car is appended, so it is the index this car is about to
            // get.
            results.append(TScoreboard{car.Number, qint32(cars.size()), 0});
            cars.append(car);
        }
        input.symbolSize = LegendSymbolSize(12);
        input.clientHeight = height;
        input.sessionType = QString::fromLatin1(sessionType);
        input.results = &results;
        input.cars = &cars;
        // A fixed width per character makes the expected pixels independent of the fonts
        // installed.
        input.textWidth = [](const QString &text) { return int(text.size()) * 10; };
    }

    LegendPlan plan() const { return LegendLayout(input); }
};

QStringList labels(const LegendPlan &plan)
{
    QStringList found;
    for (const LegendRow &row : plan.rows)
        found << row.label;
    return found;
}

QStringList samples(const LegendPlan &plan)
{
    QStringList found;
    for (const LegendRow &row : plan.rows)
        found << row.sample;
    return found;
}

} // namespace

TEST(MapLegendTest, ARaceLegendInOneTallColumn)
{
    const Legend legend({"7", "3", "12"});
    EXPECT_EQ(legend.input.symbolSize, 9);
    const LegendPlan plan = legend.plan();
    ASSERT_EQ(plan.rows.size(), 4);
    // In terms of s = 9, the first centre is at 2s, rows are 3s apart and labels start at 4s.
    const QList<QPoint> centres{{18, 18}, {18, 45}, {18, 72}, {18, 99}};
    // Half of s above each centre is 13.5, 40.5, 67.5 and 94.5. The halves go to the even
    // neighbour, which is why the steps alternate between 26 and 28.
    const QList<int> labelTops{14, 40, 68, 94};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plan.rows[i].centre, centres[i]) << i;
        EXPECT_EQ(plan.rows[i].labelAt, QPoint(36, labelTops[i])) << i;
    }
    EXPECT_EQ(labels(plan), QStringList({"Race Leader", "On Track", "In Pit Lane", "Lapped Cars"}));
    // The leader's row shows the first car, the two middle rows the second and the last row the
    // last car in the results.
    EXPECT_EQ(samples(plan), QStringList({"7", "3", "3", "12"}));
    EXPECT_EQ(plan.rows[0].symbol, LegendSymbol::Diamond);
    EXPECT_EQ(plan.rows[3].symbol, LegendSymbol::Square);
    ASSERT_EQ(plan.bars.size(), 4);
    // The first bar is one row step of 27 below the last symbol at 99.
    const QList<int> barRows{126, 140, 154, 168};
    // Each band fills its row of Round(1.5s) = 14 pixels but for a 2-pixel gap.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(plan.bars[i].centreY, barRows[i]) << i;
        EXPECT_EQ(plan.bars[i].height, 12) << i;
    }
    EXPECT_EQ(plan.bars[0].left, 9);
    EXPECT_EQ(plan.bars[0].width, 27 + 110); // s beyond the widest label
}

TEST(MapLegendTest, RowsBySessionAndOptions)
{
    Legend practice({"7", "3"}, "P");
    EXPECT_EQ(labels(practice.plan()), QStringList({"On Track", "In Pit Lane", "Out Lap"}));
    // Without the leader's row the next one moves up into its place, so no gap is left at the top.
    EXPECT_EQ(practice.plan().rows[0].centre, QPoint(18, 18));
    practice.input.highlightLeaderInPQ = true;
    EXPECT_EQ(labels(practice.plan()).first(), u"Leader");

    Legend hidden({"7", "3"});
    hidden.input.hidePitCars = true;
    EXPECT_EQ(labels(hidden.plan()), QStringList({"Race Leader", "On Track", "Lapped Cars"}));

    EXPECT_EQ(samples(Legend({}).plan()), QStringList({"", "", "", ""}));
    // One car: it is the leader and the last car, and stays the sample of the rows between.
    EXPECT_EQ(samples(Legend({"9"}).plan()), QStringList({"9", "9", "9", "9"}));
    // With no leader's row to carry a car over, a lone car is the sample of the last row and the
    // others stay blank.
    EXPECT_EQ(samples(Legend({"9"}, "Q").plan()), QStringList({"", "", "9"}));
}

TEST(MapLegendTest, ALowWindowStartsNewColumnsBesideTheWidestLabel)
{
    // A height of 40 has room for the row at 18 but not for one at 45, so every row starts a
    // column.
    const Legend low({"7", "3", "12"}, "R", 40);
    const LegendPlan plan = low.plan();
    // "Race Leader" reaches 36 + 110 = 146: the next column starts 2s on, later ones 3s on.
    EXPECT_EQ(plan.rows[1].centre, QPoint(146 + 18, 18));
    // The second column's label starts at 164 + 18, and "On Track" is 8 characters, 80 pixels.
    const int onTrackEdge = 164 + 18 + 80;
    EXPECT_EQ(plan.rows[2].centre, QPoint(onTrackEdge + 27, 18));
}

TEST(MapLegendTest, TrackBarAndContrastColours)
{
    Legend legend({"7"});
    legend.input.trackFlag = true;
    legend.input.bgColor = clBlack;
    EXPECT_EQ(legend.plan().bars[0].fill, clLime);
    // Lime would be hard to see on white, so the flag colour changes with the background; with the
    // flag off the track colour is used as it is.
    legend.input.bgColor = clWhite;
    EXPECT_EQ(legend.plan().bars[0].fill, clGreen);
    legend.input.trackFlag = false;
    legend.input.trackColor = clSilver;
    EXPECT_EQ(legend.plan().bars[0].fill, clSilver);

    const struct
    {
        TColor fill;
        // Lime, red and blue are each one channel at full strength, yet lime needs black and the
        // others white, so a plain sum of the channels could not pass.
        TColor contrast;
    } cases[] = {{clBlack, clWhite}, {clWhite, clBlack},  {clLime, clBlack},  {clRed, clWhite},
                 {clBlue, clWhite},  {clYellow, clBlack}, {clSilver, clBlack}};
    for (const auto &c : cases)
        EXPECT_EQ(ContrastColour(c.fill), c.contrast) << std::hex << c.fill;
}
