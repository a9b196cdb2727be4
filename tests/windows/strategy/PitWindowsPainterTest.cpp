/*
 * Checks the pit windows chart through the draw commands the painter returns, so no pixels are
 * compared. The fixture owns the race, cars, options and colours; a test changes them, asks for
 * one band element or the background, and filters the commands by kind. The painter is built anew
 * for each such request and therefore sees the latest changes. Expected positions come from the
 * same laps-to-pixels scale that the fixture's x() repeats.
 */
#include "windows/strategy/PitWindowsPainter.h"

#include "ui/grid/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

constexpr int RowHeight = 16;
constexpr TColor Form = clSilver;
constexpr TColor Alternate = 0x00A5FF;

// A race of 40 laps drawn 600 pixels wide: 14.5 pixels a lap. Car "7" runs with its own colours.
class PitWindowsPainterTest : public ::testing::Test
{
protected:
    // Car 7 has completed 12 laps with 20 to go, which puts its own maximum at lap 32, short of
    // the 40 scheduled. Its lap list has 13 entries so that index 12, its latest lap, is valid.
    PitWindowsPainterTest()
    {
        info.RunType = QStringLiteral("R");
        info.TotalLaps = 40;
        info.LeaderLap = 10;
        info.TrackStatus = QStringLiteral("G");
        TCompetitorInfo car;
        car.Number = QStringLiteral("7");
        car.Laps = 12;
        car.CarLapsToGo = 20;
        car.Status = QStringLiteral("Active");
        car.CarColor = 0x123456;
        car.LapList.setLength(13);
        cars.append(car);
        // The entry at index 0 is a placeholder; the running order starts at index 1.
        order = TArrayOfScoreboard{TScoreboard{}, TScoreboard{QStringLiteral("7"), 0, 0}};
        colors.form = Form;
        colors.alternateTire = Alternate;
        colors.defaultCar = clWhite;
    }

    // Hands the painter the fixture's own info, so a change the painter makes to the scheduled
    // laps can be read back here. The text "99,7" names two followed cars, with 99 first. The last
    // callback gives null for a number that is not in the list.
    PitWindowsSession session()
    {
        return PitWindowsSession{info,
                                 cars,
                                 order,
                                 team,
                                 lapOrder,
                                 18.5,
                                 QStringLiteral("99,7"),
                                 [this](int lap) { return cautionLaps.contains(lap); },
                                 [this](const QString &number) -> const TCompetitorInfo * {
                                     for (const TCompetitorInfo &car : cars)
                                         if (car.Number == number)
                                             return &car;
                                     return nullptr;
                                 }};
    }

    // The session is a named local declared before the painter, so it outlives the painter that
    // works on it.
    DrawList element(const BandElement &e)
    {
        PitWindowsSession s = session();
        PitWindowsPainter painter(s, options, colors, metrics, QSize(600, 300), RowHeight);
        return painter.BandElementCommands(e);
    }

    DrawList background(const QList<ChartRow> &rows = {})
    {
        PitWindowsSession s = session();
        PitWindowsPainter painter(s, options, colors, metrics, QSize(600, 300), RowHeight);
        return painter.BackgroundCommands(rows);
    }

    // Stores the flag in entry 1 of the lap, behind a placeholder at index 0, and lengthens the
    // list when needed: flagging lap 3 of an empty list makes it four entries long.
    void setFlag(int lap, const char *flag)
    {
        if (lapOrder.size() <= lap)
            lapOrder.setLength(lap + 1);
        TLapInfo first;
        first.TrackStatus = QString::fromLatin1(flag);
        lapOrder[lap] = DynArray<TLapInfo>{TLapInfo{}, first};
    }

    // 14.5 is (600 - 20) / 40. Halves round to the even pixel, so lap 11 at 159.5 gives 160 and
    // lap 13 at 188.5 gives 188; another rounding would put odd laps a pixel off.
    static int x(int lap) { return int(std::nearbyint(lap * 14.5)); }

    // Keeps the drawing order, which tests rely on when they take the first or last command of a
    // kind.
    static QList<DrawCommand> ofKind(const DrawList &list, DrawCommand::Kind kind)
    {
        QList<DrawCommand> found;
        for (const DrawCommand &c : list)
            if (c.kind == kind)
                found.append(c);
        return found;
    }

    TSessionInfo info;
    ArrayOfCompetitors cars;
    TArrayOfScoreboard order;
    TCompetitorInfo team;
    DynArray<DynArray<TLapInfo>> lapOrder;
    QList<int> cautionLaps;
    PitWindowsOptions options;
    PitWindowsColors colors;
    FixedTextMetrics metrics{7, 13};
};

// A stint is given by its start and length, with EndLap at -1: start 2 and length 8 reach lap 10.
// Passing -1 as the current lap is how the stop disc test asks for the disc at the end.
BandElement stint(int start, int length, const char *tyre, int currentLap = 0)
{
    BandElement e;
    e.Y = 20;
    e.h = RowHeight;
    e.RegNr = QStringLiteral("7");
    e.StartLap = start;
    e.EndLap = -1;
    e.CurrentLap = currentLap;
    e.stintlength = length;
    e.tiretype = QString::fromLatin1(tyre);
    return e;
}

// Car 5 is neither in the fixture's list nor followed, so the bar gets the plain form colour
// unless a test makes it the team car or changes the number.
BandElement windowBar(int start, int end)
{
    BandElement e;
    e.Y = 20;
    e.h = RowHeight;
    e.RegNr = QStringLiteral("5");
    e.StartLap = start;
    e.EndLap = end;
    return e;
}

// Only the car and its crossing lap are set; start, end and stint length keep their defaults.
BandElement disc(const char *car, int currentLap)
{
    BandElement e;
    e.Y = 20;
    e.h = RowHeight;
    e.RegNr = QString::fromLatin1(car);
    e.CurrentLap = currentLap;
    return e;
}

} // namespace

// The strip holds the yellow laps run and the caution laps expected ahead of the leader, in races only;
// a lap that is both is yellow, and its axis label stands on yellow.
TEST_F(PitWindowsPainterTest, StripMarksYellowAndExpectedCautionLapsInRaces)
{
    setFlag(3, "Y");
    setFlag(5, "Y");
    setFlag(6, "G");
    cautionLaps = {5, 30};
    // Strip cells are recognised by their place, from the top edge down to one text height of 13,
    // and their left edge is turned back into a lap: 44 / 14.5 rounds to 3.
    const auto stripCells = [&](TColor color) {
        QList<int> laps;
        for (const DrawCommand &c : ofKind(background(), DrawCommand::Kind::Rectangle))
            if (c.brush == color && c.top == 0 && c.bottom == 13)
                laps.append(int(std::nearbyint(c.left / 14.5)));
        return laps;
    };
    // Lap 5 is both flagged yellow and an expected caution, and appears only here. Lap 30 lies
    // ahead of the leader's lap 10, and lap 6 ran under green, so it gets no cell.
    EXPECT_EQ(stripCells(clYellow), QList<int>({3, 5}));
    EXPECT_EQ(stripCells(0x80FFFF), QList<int>({30}));

    QMap<QString, TColor> labels;
    for (const DrawCommand &c : ofKind(background(), DrawCommand::Kind::Text))
        labels.insert(c.text, c.brush);
    // The map sorts its keys as text, which is why 5 comes after 40.
    EXPECT_EQ(labels.keys(), QStringList({"0", "10", "15", "20", "25", "30", "35", "40", "5"}));
    EXPECT_EQ(labels["5"], clYellow);
    EXPECT_EQ(labels["10"], clSilver);

    info.RunType = QStringLiteral("P");
    EXPECT_TRUE(stripCells(clYellow).isEmpty());
    EXPECT_TRUE(stripCells(0x80FFFF).isEmpty());
}

TEST_F(PitWindowsPainterTest, RowsAreShadedInBlocks)
{
    colors.rowsToShade = 2;
    colors.shadedRow = 0x00EEEEEE;
    QList<TColor> shades;
    // Five rows of 16 pixels starting at 20. With blocks of two, rows 1 and 2 stay plain, 3 and 4
    // are shaded and 5 is plain again. The filter below keeps full-width rectangles under the
    // strip.
    const DrawList list = background({{1, 20, 36}, {2, 36, 52}, {3, 52, 68}, {4, 68, 84}, {5, 84, 100}});
    for (const DrawCommand &c : ofKind(list, DrawCommand::Kind::Rectangle))
        if (c.top >= 20 && c.right == 600)
            shades.append(c.brush);
    EXPECT_EQ(shades, QList<TColor>({Form, Form, 0x00EEEEEE, 0x00EEEEEE, Form}));
}

TEST_F(PitWindowsPainterTest, WindowBarWritesItsLapsInsideOrBesideIt)
{
    // Laps 10 to 30: room for both numbers inside, on the bar's colour.
    DrawList list = element(windowBar(10, 30));
    QList<DrawCommand> texts = ofKind(list, DrawCommand::Kind::Text);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].text, "10");
    // Lap 10 is at 145, so its number starts at 152. The number for lap 30 ends 2 pixels before
    // the bar does, and so starts at 424.
    EXPECT_EQ(texts[0].left, x(10) + 5 + 2);
    EXPECT_EQ(texts[1].left, x(30) + 5 - 14 - 2);
    EXPECT_EQ(texts[0].brush, Form);

    // Laps 10 to 11: the numbers go outside, on the window's colour.
    team.Number = QStringLiteral("5");
    list = element(windowBar(10, 11));
    EXPECT_EQ(ofKind(list, DrawCommand::Kind::Rectangle)[0].brush, colors.teamCar);
    texts = ofKind(list, DrawCommand::Kind::Text);
    ASSERT_EQ(texts.size(), 2);
    // The bar is only 15 pixels long and the two numbers need 28, so they move out to 134 and 167.
    EXPECT_EQ(texts[0].left, x(10) + 5 - 14 - 2);
    EXPECT_EQ(texts[1].left, x(11) + 5 + 2);
    EXPECT_EQ(texts[1].brush, Form);

    // Start equals end: the start alone, and the bar runs on past its number.
    list = element(windowBar(12, 12));
    texts = ofKind(list, DrawCommand::Kind::Text);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].text, "12");
    // The bar starts from lap 12 at 174 and ends at 202, two number widths further on.
    EXPECT_EQ(ofKind(list, DrawCommand::Kind::Rectangle)[0].right, x(12) + 14 + 14);
}

// Both cars are in the followed list "99,7", but only 7, which is not its first entry, gets the
// highlight.
TEST_F(PitWindowsPainterTest, FollowedCarBarIsHighlightedUnlessFirst)
{
    BandElement e = windowBar(10, 30);
    e.RegNr = QStringLiteral("7");
    EXPECT_EQ(ofKind(element(e), DrawCommand::Kind::Rectangle)[0].brush, colors.highlight);
    e.RegNr = QStringLiteral("99");
    EXPECT_EQ(ofKind(element(e), DrawCommand::Kind::Rectangle)[0].brush, Form);
}

TEST_F(PitWindowsPainterTest, StintSegmentIsColouredByTyre)
{
    struct Case
    {
        const char *tyre;
        std::optional<TColor> fill;
    };
    // A tyre type outside the known letters draws no rectangle at all, which the empty fill stands
    // for.
    const Case cases[] = {{"P", clBlack}, {"A", Alternate}, {"W", clAqua}, {"X", std::nullopt}};
    for (const Case &c : cases) {
        const QList<DrawCommand> rects = ofKind(element(stint(2, 8, c.tyre)), DrawCommand::Kind::Rectangle);
        if (!c.fill) {
            EXPECT_TRUE(rects.isEmpty()) << c.tyre;
            continue;
        }
        ASSERT_EQ(rects.size(), 1) << c.tyre;
        EXPECT_EQ(rects[0].brush, *c.fill) << c.tyre;
        // Both ends are moved right by one row height: laps 2 to 10 cover 45 to 161 instead of 29
        // to 145.
        EXPECT_EQ(rects[0].left, x(2) + RowHeight);
        EXPECT_EQ(rects[0].right, x(10) + RowHeight);
    }
    options.drawTireType = false;
    EXPECT_TRUE(ofKind(element(stint(2, 8, "P")), DrawCommand::Kind::Rectangle).isEmpty());
}

// Each driver of the team has a hatch of their own over the tyre colour; a name the team's list does not
// hold draws solid and is not added to it.
TEST_F(PitWindowsPainterTest, DriverHatchFollowsTheDriversPlaceInTheTeam)
{
    options.drawDriver = true;
    // With tyre colours off, the one rectangle left is the driver's.
    options.drawTireType = false;
    for (int d = 0; d < 7; ++d) {
        TTeamDriver driver;
        driver.DisplayName = QStringLiteral("Driver %1").arg(d);
        cars[0].TeamDrivers.append(driver);
    }
    const BrushStyle styles[] = {BrushStyle::Solid,         BrushStyle::ForwardDiagonal,
                                 BrushStyle::DiagonalCross, BrushStyle::BackwardDiagonal,
                                 BrushStyle::Cross,         BrushStyle::Vertical,
                                 BrushStyle::Horizontal};
    const TColor own = cars[0].CarColor;
    // The shade repeats every three drivers and the hatch every seven, so driver 4 gets the cross
    // hatch in the darkened colour.
    const TColor shades[] = {BrightenColorByPercent(own, 25), DarkenColorByPercent(own, 25), own};
    for (int d = 0; d < 7; ++d) {
        // The stint runs from lap 2 to lap 10, and the driver's name is put on lap 9, the lap
        // before its end.
        cars[0].LapList[9].Driver = QStringLiteral("Driver %1").arg(d);
        const QList<DrawCommand> rects = ofKind(element(stint(2, 8, "P")), DrawCommand::Kind::Rectangle);
        ASSERT_EQ(rects.size(), 1) << d;
        EXPECT_EQ(rects[0].brushStyle, styles[d]) << d;
        EXPECT_EQ(rects[0].brush, shades[d % 3]) << d;
    }
    cars[0].LapList[9].Driver = QStringLiteral("Someone Else");
    EXPECT_EQ(ofKind(element(stint(2, 8, "P")), DrawCommand::Kind::Rectangle)[0].brushStyle,
              BrushStyle::Solid);
    EXPECT_EQ(cars[0].TeamDrivers.size(), 7);
}

TEST_F(PitWindowsPainterTest, StintLengthShownWhenItFits)
{
    const auto lengthTexts = [&](const BandElement &e) {
        QStringList texts;
        for (const DrawCommand &c : ofKind(element(e), DrawCommand::Kind::Text))
            if (c.text.contains(u'<'))
                texts.append(c.text);
        return texts;
    };
    // The text has 8 characters, 56 pixels, and the 28 laps give it 406.
    EXPECT_EQ(lengthTexts(stint(2, 28, "P")), QStringList({" <-28-> "}));
    EXPECT_TRUE(lengthTexts(stint(2, 3, "P")).isEmpty()); // 56 pixels of text, 43 of stint
    options.includeStintLength = false;
    EXPECT_TRUE(lengthTexts(stint(2, 28, "P")).isEmpty());
}

TEST_F(PitWindowsPainterTest, StopDiscNamesTheCarOrTheLapInRedOnRefuel)
{
    BandElement stop = stint(2, 8, "P", -1);
    QList<DrawCommand> discs = ofKind(element(stop), DrawCommand::Kind::Ellipse);
    ASSERT_EQ(discs.size(), 1);
    EXPECT_EQ(discs[0].brush, 0x808080);
    // The disc is centred 5 pixels right of lap 10, where the stint ends: 145 + 5 - 8 is 142.
    EXPECT_EQ(discs[0].left, x(10) + 5 - RowHeight / 2);
    // The stint length is also written as text, so the disc's label is taken as the last text
    // drawn.
    DrawCommand label = ofKind(element(stop), DrawCommand::Kind::Text).last();
    EXPECT_EQ(label.text, "7");
    EXPECT_EQ(label.font, clWhite);
    EXPECT_EQ(label.brushStyle, BrushStyle::Clear);

    options.pitLapNumber = true;
    stop.refuel = true;
    label = ofKind(element(stop), DrawCommand::Kind::Text).last();
    EXPECT_EQ(label.text, "10");
    EXPECT_EQ(label.font, clRed);
}

TEST_F(PitWindowsPainterTest, PositionDiscStandsAtTheLapTheCarIsOn)
{
    QList<DrawCommand> discs = ofKind(element(disc("7", 13)), DrawCommand::Kind::Ellipse);
    ASSERT_EQ(discs.size(), 1);
    // Lap 13 is at 188, so a disc 16 pixels wide starts at 185.
    EXPECT_EQ(discs[0].left, x(13) + 5 - RowHeight / 2);
    EXPECT_EQ(discs[0].brush, clGreen);
    // A crossing lap behind the laps completed: the disc goes to the lap after them.
    discs = ofKind(element(disc("7", 4)), DrawCommand::Kind::Ellipse);
    EXPECT_EQ(discs[0].left, x(13) + 5 - RowHeight / 2);
    EXPECT_EQ(ofKind(element(disc("7", 13)), DrawCommand::Kind::Text)[0].text, "7");

    // PPS must be in the list to be drawn; it gets a silver disc without a label. Car 42 is not in
    // the list and yields no commands.
    TCompetitorInfo pps;
    pps.Number = QStringLiteral("PPS");
    cars.append(pps);
    const DrawList ppsDisc = element(disc("PPS", 3));
    EXPECT_EQ(ofKind(ppsDisc, DrawCommand::Kind::Ellipse).size(), 1);
    EXPECT_EQ(ofKind(ppsDisc, DrawCommand::Kind::Ellipse)[0].brush, clSilver);
    EXPECT_TRUE(ofKind(ppsDisc, DrawCommand::Kind::Text).isEmpty());

    EXPECT_TRUE(element(disc("42", 3)).isEmpty());
}

TEST_F(PitWindowsPainterTest, MaxLapsMarkNeedsTheOptionAndARunningRace)
{
    const auto marks = [&] { return ofKind(element(disc("7", 13)), DrawCommand::Kind::Line); };
    ASSERT_EQ(marks().size(), 1);
    // The mark stands at the car's completed laps plus its laps to go, 12 + 20, which is 464
    // pixels.
    EXPECT_EQ(marks()[0].left, x(32));
    EXPECT_EQ(marks()[0].pen, clRed);
    EXPECT_EQ(marks()[0].penWidth, 2);
    // Each call of marks builds a new painter, so the changed flag and option take effect at once.
    info.TrackStatus = QStringLiteral("C");
    EXPECT_TRUE(marks().isEmpty());
    info.TrackStatus = QStringLiteral("G");
    options.individualMaxLaps = false;
    EXPECT_TRUE(marks().isEmpty());
}

// A car past the scheduled distance under green lengthens the race for the rest of the pass.
TEST_F(PitWindowsPainterTest, DiscBeyondTheDistanceRaisesTheScheduledLaps)
{
    PitWindowsSession s = session();
    // One painter is kept for the whole test, because its range is read after the disc has changed
    // it.
    PitWindowsPainter painter(s, options, colors, metrics, QSize(600, 300), RowHeight);
    cars[0].Laps = 44;
    painter.BandElementCommands(disc("7", 45));
    EXPECT_EQ(info.TotalLaps, 45);
    EXPECT_EQ(painter.range().last, 45);

    // Under flag C the same disc leaves the distance at 40.
    info.TotalLaps = 40;
    info.TrackStatus = QStringLiteral("C");
    painter.BandElementCommands(disc("7", 45));
    EXPECT_EQ(info.TotalLaps, 40);
}
