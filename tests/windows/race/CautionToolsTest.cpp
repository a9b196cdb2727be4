/*
 * Checks how a running order is built from the crossings of a timing line, and how it is
 * captioned, rotated and blended while cars pit under caution. The helpers turn short literals
 * into crossing lists, laps, cars and blend lists, which the tests pass to the functions and
 * compare as lists of car numbers. Running orders and scoreboards keep a placeholder with an empty
 * number at entry 0, so the first car is at index 1. Steps within a test build on each other: a
 * blend list or filter changed by one call is the input of the next.
 */
#include "windows/race/CautionTools.h"

#include <gtest/gtest.h>

namespace {

struct Crossing
{
    const char *number;
    qint64 elapsed = 0;
    const char *flag = "Y";
    const char *status = "T";
    qint32 lap = 4;
    qint64 gap = 0;
};

// LastCrossing is the index of the last real crossing, so it is -1 for an empty list, and the
// spare entries appended later lie beyond it. A reader that ran over the whole list instead of
// stopping at LastCrossing would meet these empty numbers.
TLineCrossings lineOf(const char *label, std::initializer_list<Crossing> crossings, int spare = 2)
{
    TLineCrossings list;
    list.TimeLine = QString::fromLatin1(label);
    list.LastCrossing = qint32(crossings.size()) - 1;
    for (const Crossing &c : crossings) {
        TCrossingInfo info;
        info.Number = QString::fromLatin1(c.number);
        info.ElapsedTime = c.elapsed;
        info.TrackStatus = QString::fromLatin1(c.flag);
        info.CrossingStatus = QString::fromLatin1(c.status);
        info.Lap = c.lap;
        info.GapOnTrack = c.gap;
        list.Crossings.append(info);
    }
    // The line's last elapsed time is taken from the first crossing, the leader's; an empty list
    // leaves the default.
    if (!list.Crossings.isEmpty())
        list.LastElapsedTime = list.Crossings[0].ElapsedTime;
    // The capacity is larger than the crossings held: the spare entries have empty numbers.
    for (int i = 0; i < spare; ++i)
        list.Crossings.append(TCrossingInfo{});
    return list;
}

// Starts at 1 to leave out the placeholder at entry 0. An order without cars gives an empty list.
QStringList numbers(const TRunningOrderArray &rows)
{
    QStringList shown;
    for (qsizetype i = 1; i < rows.size(); ++i)
        shown << rows[i].Number;
    return shown;
}

// Lap details with line 0 ("SF") holding, per lap, one crossing of car "1" with that flag ("" = none).
DynArray<TLapDetails> lapsWithFirstFlags(std::initializer_list<const char *> flags)
{
    DynArray<TLapDetails> laps;
    for (const char *flag : flags) {
        TLapDetails lap;
        if (*flag)
            lap.LineCrossings.append(lineOf("SF", {{"1", 0, flag}}));
        else
            lap.LineCrossings.append(lineOf("SF", {}));
        laps.append(lap);
    }
    return laps;
}

TCompetitorInfo car(const char *number, qint32 trackPosition = 0)
{
    TCompetitorInfo c;
    c.Number = QString::fromLatin1(number);
    c.Status = QStringLiteral("Active");
    c.TrackPosition = trackPosition;
    c.Telemetry.LastLine = QStringLiteral("PO");
    return c;
}

// start() comes first because it puts the placeholder at entry 0; cars appended without it would
// begin at index 0 and numbers() would lose the first one. BlendList ignores crossings until it is
// started.
BlendList blendOf(std::initializer_list<const char *> cars)
{
    BlendList list;
    list.start();
    for (const char *number : cars)
        list.rows.append(BlendRow(car(number)));
    return list;
}

} // namespace

// The hidden car is given as "9a" and tested as "9A", so the match ignores case. Car 12 with "IN
// PIT" is dropped while car 14 with "In Pit" passes, so the spelling of the status matters. Cars 7
// and E1 have no status at all and still pass, although inactive cars are hidden.
TEST(CautionToolsTest, CarFilterDropsServiceHiddenAndInactiveCars)
{
    const QHash<QString, QString> statuses{{QStringLiteral("12"), QStringLiteral("IN PIT")},
                                           {QStringLiteral("14"), QStringLiteral("In Pit")},
                                           {QStringLiteral("15"), QStringLiteral("Retired")}};
    CarFilter filter;
    filter.hiddenCars = {QStringLiteral("9a")};
    filter.flag = QStringLiteral("G");
    filter.hideInactive = true;
    filter.statusOf = [&](const QString &number) -> std::optional<QString> {
        return statuses.contains(number) ? std::optional(statuses[number]) : std::nullopt;
    };
    const struct
    {
        const char *number;
        bool requireCaution;
        bool passes;
    } cases[] = {
        {"7", false, true},   {"E1", false, true},  {"", false, false},   {"F1", false, false},
        {"M2", false, false}, {"SC", false, false}, {"W3", false, false}, {"X4", false, false},
        {"9A", false, false}, {"12", false, false}, {"14", false, true},  {"15", false, false},
        {"7", true, false}, // grid and restart only under yellow
    };
    for (const auto &c : cases) {
        filter.requireCaution = c.requireCaution;
        EXPECT_EQ(filter.passes(QString::fromLatin1(c.number)), c.passes) << c.number;
    }
    // requireCaution is still true from the last case, so the same car that failed under green now
    // passes because of the flag alone.
    filter.flag = QStringLiteral("Y");
    EXPECT_TRUE(filter.passes(QStringLiteral("7")));
}

// The SC crossing is dropped from the rows but still counts in Position: car 3 is the second row
// and the third crossing, so its Position is 3. Line joins the label and the crossing status, "SF"
// and "P".
TEST(CautionToolsTest, FreezeTakesTheFilteredCrossingsInOrder)
{
    const TLineCrossings sf = lineOf("SF", {{"7", 1000, "Y", "T", 4, 0},
                                            {"SC", 1100},
                                            {"3", 1500, "Y", "P", 4, 400},
                                            {"12", 2000, "Y", "T", 5, 5'000'000'000}});
    const TRunningOrderArray rows = OrderFromCrossings(sf, CrossingOrder::Freeze, CarFilter{}, {});
    EXPECT_EQ(numbers(rows), (QStringList{"7", "3", "12"}));
    EXPECT_EQ(rows[0].Number, QString());
    EXPECT_EQ(rows[2].Line, u"SFP");
    EXPECT_EQ(rows[2].Where, u"P");
    EXPECT_EQ(rows[2].Position, 3);
    EXPECT_EQ(rows[2].GapOnTrack, 400);
    EXPECT_EQ(rows[3].GapOnTrack, INT32_MAX) << "a gap beyond 32 bits saturates";
    EXPECT_EQ(FreezeCaption(rows, sf.TimeLine, 3'600'000, 1), u"Freeze @ Lap 5 Line:SF at: 1:00:00.0000");
    // With only the placeholder there is no lap to name, so the caption leaves it out. 61,500
    // ticks at 1 per ms are 61.5 s, written 1:01.5000.
    EXPECT_EQ(FreezeCaption({TRunningOrderDetail{}}, sf.TimeLine, 61'500, 1),
              u"Freeze @ Line:SF at: 1:01.5000");
}

TEST(CautionToolsTest, PositionsAreReadOnlyUpToTheListsLength)
{
    TLineCrossings sf = lineOf("SF", {{"7"}, {"3"}}, 0);
    // Claims 41 crossings where the list holds 2 and no spares; the loop has to stop at the list's
    // own length or it would read past the end.
    sf.LastCrossing = 40;
    EXPECT_EQ(numbers(OrderFromCrossings(sf, CrossingOrder::Freeze, CarFilter{}, {})),
              (QStringList{"7", "3"}));
}

// The same crossings give different gaps in the two orders. The start grid measures from the first
// car, 1000 - 1000 = 0 and 1250 - 1000 = 250, while the restart keeps the gap stored in the
// crossing, 70 for the first car. PositionChange is the new place minus the frozen one: car 3 goes
// from 2 to 1, which is -1, so a gain is negative.
TEST(CautionToolsTest, GridAndRestartGapsAndPositionChanges)
{
    const TLineCrossings sf = lineOf("SF", {{"3", 1000, "Y", "T", 9, 70}, {"7", 1250, "Y", "T", 9, 250}});
    const TRunningOrderArray frozen = blendOf({"7", "3"}).rows;
    CarFilter filter;
    filter.requireCaution = true;
    filter.flag = QStringLiteral("Y");

    const TRunningOrderArray grid = OrderFromCrossings(sf, CrossingOrder::StartGrid, filter, frozen);
    EXPECT_EQ(grid[1].GapOnTrack, 0);
    EXPECT_EQ(grid[2].GapOnTrack, 250);
    EXPECT_EQ(grid[1].PositionChange, -1);
    EXPECT_EQ(grid[2].PositionChange, 1);

    const TRunningOrderArray restart = OrderFromCrossings(sf, CrossingOrder::Restart, filter, frozen);
    EXPECT_EQ(restart[1].GapOnTrack, 70);
    EXPECT_EQ(RestartCaption(restart, sf, 1), u"Race Restart:SF on Lap 9 at 1.0000");
    EXPECT_EQ(StartGridCaption(sf, 1), u"Start of Race:SF at: 1.0000");

    // Under green the filter rejects both cars, so only the placeholder is left and the caption
    // has neither lap nor time.
    filter.flag = QStringLiteral("G");
    const TRunningOrderArray green = OrderFromCrossings(sf, CrossingOrder::Restart, filter, frozen);
    EXPECT_EQ(green.size(), 1);
    EXPECT_EQ(RestartCaption(green, sf, 1), u"Race Restart:SF");
}

// The grid lap is the first one whose crossing is green. The restart lap is one past the last lap
// with a flag other than green: in the first case the last yellow is at index 5, so the answer is
// 6. If there is no such lap it is -1.
TEST(CautionToolsTest, GridAndRestartLapSearches)
{
    const struct
    {
        std::initializer_list<const char *> firstFlags; // per lap, "" = no crossing
        int grid;
        int restart;
    } cases[] = {
        {{"U", "", "G", "G", "Y", "Y", "G", "G"}, 2, 6},
        {{"G", "G", "G"}, 0, -1},
        {{"U", "U"}, -1, 2},
        {{"G", "Y", "Y"}, 0, 3}, // the lap after the caution not recorded yet
        {{}, -1, -1},
    };
    for (const auto &c : cases) {
        const DynArray<TLapDetails> laps = lapsWithFirstFlags(c.firstFlags);
        EXPECT_EQ(FindStartGridLap(laps, 0), c.grid);
        EXPECT_EQ(FindRestartLap(laps, 0), c.restart);
        // The restart lap can equal the number of laps when that lap is not recorded yet, as in
        // the cases that expect 2 and 3. CrossingsAt must answer null for it, as it does for -1,
        // so callers have to test the pointer.
        EXPECT_EQ(CrossingsAt(laps, c.restart, 0) != nullptr, c.restart >= 0 && c.restart < laps.size());
    }
    EXPECT_EQ(FindStartGridLap(lapsWithFirstFlags({"G"}), -1), -1);
    EXPECT_EQ(FindStartGridLap(lapsWithFirstFlags({"G"}), 1), -1)
        << "a lap whose lines do not reach the line";
}

TEST(CautionToolsTest, IndexOfCarAndRotateTo)
{
    BlendList list = blendOf({"7", "3", "12", "5"});
    // An empty number matches the placeholder, so the answer is 0 and not "not found".
    EXPECT_EQ(IndexOfCar(QString(), list.rows), 0);
    EXPECT_TRUE(RotateTo(list.rows, QStringLiteral("12")));
    EXPECT_EQ(numbers(list.rows), (QStringList{"12", "5", "7", "3"}));
    // An unknown car turns the rows through a full circle, which ends in the order they had; the
    // false result is the only sign that nothing was found.
    EXPECT_FALSE(RotateTo(list.rows, QStringLiteral("99"))) << "at most one full turn";
    EXPECT_EQ(numbers(list.rows), (QStringList{"12", "5", "7", "3"}));
}

TEST(CautionToolsTest, BlendListAtPitInAndAtTheBlendLine)
{
    BlendList idle;
    idle.addAtPitIn(car("7"), true, {});
    EXPECT_TRUE(idle.blendAtLine(car("7"), std::nullopt));
    EXPECT_FALSE(idle.isStarted()) << "a list that is not started ignores the crossings";

    BlendList list = blendOf({"7", "3", "12"});
    // The leader callback can stay empty here because car 5 is not the first car of the list.
    list.addAtPitIn(car("5"), true, {});
    EXPECT_EQ(numbers(list.rows), (QStringList{"7", "3", "12", "5"}));
    list.addAtPitIn(car("3"), false, {});
    EXPECT_EQ(numbers(list.rows), (QStringList{"7", "3", "12", "5"})) << "no order shown: a listed car stays";
    // Car 7 leads and pits, so the rows turn to the leader 12 before 7 goes to the end: 3, 12, 5
    // becomes 12, 5, 3 and then 7 follows. Appending 7 before the turn would give 12, 5, 7, 3.
    list.addAtPitIn(car("7"), true, [] { return QStringLiteral("12"); });
    EXPECT_EQ(numbers(list.rows), (QStringList{"12", "5", "3", "7"}))
        << "the first car pitted: the leader leads";

    // A listed car is moved, not doubled: 7 leaves the end and goes in right after its prior car
    // 12. Car 8 in the next step is not listed and is inserted the same way.
    EXPECT_TRUE(list.blendAtLine(car("7"), QStringLiteral("12")));
    EXPECT_EQ(numbers(list.rows), (QStringList{"12", "7", "5", "3"}));
    EXPECT_TRUE(list.blendAtLine(car("8"), QStringLiteral("5")));
    EXPECT_EQ(numbers(list.rows), (QStringList{"12", "7", "5", "8", "3"}));
    EXPECT_TRUE(list.blendAtLine(car("3"), std::nullopt)) << "first on track";
    EXPECT_EQ(numbers(list.rows), (QStringList{"3", "12", "7", "5", "8"}));
    EXPECT_FALSE(list.blendAtLine(car("44"), QStringLiteral("99")));
    EXPECT_EQ(numbers(list.rows), (QStringList{"3", "12", "7", "5", "8"}))
        << "prior car not listed: unchanged";
    EXPECT_TRUE(list.blendAtLine(car("44"), QString())) << "an empty prior number finds entry 0";
    EXPECT_EQ(numbers(list.rows).first(), u"44");
}

// Car 7 has reached the highest line index but is a lap down, so laps count first. Cars 3 and 12
// are level on laps and line, and 12 leads because it crossed earlier, at 800 against 900.
TEST(CautionToolsTest, PriorCarAndLeaderOnTrack)
{
    DynArray<TCompetitorInfo> cars;
    TArrayOfScoreboard order;
    order.append(TScoreboard{{}, -1, 0});
    const struct
    {
        const char *number;
        qint32 laps;
        qint32 line;
        qint64 crossed;
    } field[] = {{"7", 9, 3, 500}, {"3", 10, 1, 900}, {"12", 10, 1, 800}, {"5", 10, 0, 100}};
    for (const auto &f : field) {
        TCompetitorInfo c = car(f.number, qint32(order.size()));
        c.Laps = f.laps;
        c.Telemetry.LastTimeLineIndex = f.line;
        c.LastLineTime = f.crossed;
        // The index is the car count before the append, which is where the car lands on the next
        // line; swapping the two lines would point one entry too far.
        order.append(TScoreboard{c.Number, qint32(cars.size()), 0});
        cars.append(c);
    }
    EXPECT_EQ(LeaderOnTrack(order, cars), u"12");
    EXPECT_EQ(PriorCarOnTrack(cars[0], order, cars), std::nullopt);
    EXPECT_EQ(PriorCarOnTrack(cars[2], order, cars), std::optional<QString>(QStringLiteral("3")));
    // The car ahead is in the order but has no record, so the answer is an empty number and not
    // nullopt, which is kept for a car in first place. BlendList::blendAtLine puts a car at the
    // front in both cases.
    order[1].Index = -1;
    EXPECT_EQ(PriorCarOnTrack(cars[1], order, cars), std::optional<QString>(QString()));
}

// The answer is in ticks: 1.5 s x 1000 x 10 = 15,000. Zero is a valid threshold and differs from
// nullopt, which means the text cannot be used. 300 s at 10,000 ticks per ms is 3,000,000,000,
// above the 2,147,483,647 that 32 bits hold.
TEST(CautionToolsTest, HighlightGapAnswers)
{
    EXPECT_EQ(GapThresholdFromText(QStringLiteral("1.5"), 10), 15000);
    EXPECT_EQ(GapThresholdFromText(QStringLiteral("0"), 10), 0);
    EXPECT_EQ(GapThresholdFromText(QStringLiteral("x"), 10), std::nullopt);
    EXPECT_EQ(GapThresholdFromText(QStringLiteral("300"), 10000), std::nullopt) << "beyond 32 bits";
    EXPECT_EQ(GapThresholdText(15000, 10, 3), u"1.500");
}

TEST(CautionToolsTest, CaptionsAndColoursTellTheMode)
{
    TRunningOrderArray frozen = blendOf({"7"}).rows;
    // The freeze caption names the lap after the one stored in the first car's row, so 11 is shown
    // as Lap 12.
    frozen[1].Lap = 11;
    frozen[1].Elapsed = 61'000;
    // Only the placeholder, which is how the caption tells a live order from a frozen one. A
    // restart replaces the freeze text but keeps the yellow window.
    const TRunningOrderArray live = {TRunningOrderDetail{}};
    const struct
    {
        RunningOrderMode mode;
        bool frozen;
        const char *caption;
        std::optional<TColor> colour;
    } cases[] = {
        {{}, false, "Running Order", std::nullopt},
        {{}, true, "Freeze on Lap 12 at 1:01.0000", clYellow},
        {{.liveRank = true}, false, "Running Order (Live Rank)", std::nullopt},
        {{.liveRank = true, .startGrid = true}, false, "Running Order (Live Rank) Start Grid", std::nullopt},
        {{.restart = true}, true, "ReStart", clYellow},
        {{.blendLine = true}, false, "Running Order BlendLine included", clBlue},
        {{.excludeOtherClasses = true}, false, "Running Order - Exclude Other Classes", std::nullopt},
    };
    for (const auto &c : cases) {
        const ModeCaption shown = RunningOrderModeCaption(c.mode, c.frozen ? frozen : live, 1);
        EXPECT_EQ(shown.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(shown.windowColor, c.colour) << c.caption;
    }
}
