/*
 * Checks which lap a comparison map sets against the team car's, or against a second chosen car's,
 * and what caption, messages and section ranks come with it. The fixture owns the cars, orders and
 * laps, and a ComparisonView points at them; a test alters these, calls choose() and reads the
 * returned ComparisonChoice. Each car's records have times of their own, so a reference time shows
 * where it came from. Two tests also work on the global model: one looks up an unknown number, the
 * other runs the ranking pass before choosing.
 */
#include "maps/analysis/ComparisonMaps.h"

#include "MapFixture.h"
#include "session/CompetitorRegistry.h"
#include "session/SectionRanks.h"

#include <gtest/gtest.h>

namespace {

using T = TMapDisplayType;
using Outcome = ComparisonChoice::Outcome;

TLapTimes lapOf(qint64 time, int sections = 2)
{
    TLapTimes lap;
    lap.LapTime = time;
    lap.Sections.setLength(sections);
    // The time is split evenly, so 60000 over two sections gives 30000 each; the rank test builds
    // on these equal parts.
    for (TSectionTimes &e : lap.Sections)
        e.SectionTime = time / std::max(sections, 1);
    return lap;
}

TArrayOfScoreboard orderOf(std::initializer_list<int> indexes)
{
    // Places count from 1, so entry 0 is a filler: orderOf({1, 0}) puts cars[1] first and cars[0]
    // second.
    TArrayOfScoreboard order{TScoreboard{}};
    for (int index : indexes)
        order.append(TScoreboard{QString(), index, 0});
    return order;
}

// Cars "7", "21" (the team car) and "30", each with a best lap, best sections and rolling lap of its own.
class ComparisonMapsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // BestLapReference calls SetUp again before each of its cases, so whatever a case may
        // change has to be put back here, the view's flags included.
        ResetModelGlobals();
        cars.clear();
        nonTow.clear();
        leaders.clear();
        view = ComparisonView();
        for (const auto &[number, time] : {std::pair{"7", 60000}, {"21", 61000}, {"30", 62000}})
            addCar(number, time);
        // This is a copy: changing team leaves cars[1] as it was, and a test that changes cars[1]
        // must copy it again before choosing.
        team = cars[1];
        // The view points at the fixture's members, so a new order or refilled cars reach it
        // without setting the pointers again. liveCount is a plain number and stays at the count
        // taken here.
        view.competitors = &cars;
        view.liveCount = cars.size();
        view.teamCar = &team;
        view.displayOrder = &order;
        view.bestTimeOrder = &best;
        view.nonTowOrder = &nonTow;
        view.classLeaders = &leaders;
        view.sessionOptimal = &optimal;
        view.runType = QStringLiteral("P");
        view.sectionCount = 2;
        view.trackMiles = 2.5;
        // Gives the index in cars, or -1 for a number that is unknown or empty.
        view.find = [this](const QString &number) {
            for (qsizetype i = 0; i < cars.size(); ++i)
                if (!number.isEmpty() && cars[i].Number == number)
                    return qint32(i);
            return qint32(-1);
        };
        order = orderOf({0, 1, 2});
        best = orderOf({0, 1, 2});
        optimal = lapOf(59000);
    }

    void addCar(const char *number, qint64 time)
    {
        TCompetitorInfo car;
        car.Number = QString::fromLatin1(number);
        // The offsets tell the records apart: car 21 has 61000 as best lap, 60500 as best sections
        // and 60900 as rolling lap.
        car.FastLapTimes = lapOf(time);
        car.BestSections = lapOf(time - 500);
        car.BestRollingLap = lapOf(time - 100);
        cars.append(car);
    }

    ComparisonChoice choose(T type, bool twoCars = false) { return ChooseComparison(type, twoCars, view); }

public:
    // Public because the setup lambdas in BestLapReference reach these through a
    // ComparisonMapsTest reference, which protected access would not allow from a derived test
    // class.
    ArrayOfCompetitors cars;
    TCompetitorInfo team;
    TArrayOfScoreboard order, best, nonTow;
    ArrayOfLeaders leaders;
    TLapTimes optimal;
    ComparisonView view;
};

} // namespace

TEST_F(ComparisonMapsTest, TeamCarWithoutALapShowsTheOutline)
{
    // The copy is emptied while cars[1] keeps its times, so the outcome hangs on the view's team
    // car and not on the list.
    team.FastLapTimes = {};
    team.BestSections = {};
    team.BestRollingLap = {};
    for (const auto &[type, caption] :
         {std::pair{T::mdtVsBestLap, "Best LapTimes: Car #21 data not available."},
          {T::mdtVsBestSplits, "Best Splits: Car #21 data not available."},
          {T::mdtVsBestRollingLap, "Best Rolling Lap: Car #21 data not available."}}) {
        const ComparisonChoice choice = choose(type);
        EXPECT_EQ(choice.outcome, Outcome::DefaultDisplay) << caption;
        EXPECT_EQ(choice.caption(false), QString::fromLatin1(caption));
    }
}

TEST_F(ComparisonMapsTest, BestLapReference)
{
    struct Case
    {
        const char *what;
        std::function<void(ComparisonMapsTest &)> setup;
        qint64 referenceTime;
        const char *longCaption;
        const char *shortCaption;
    } const cases[] = {
        {"practice: the leader", [](ComparisonMapsTest &) {}, 60000,
         "Best LapTimes: Car #21 (61.000) vs. Car #7 (60.000)", "Best LapTimes"},
        {"practice with the team car leading: position 2",
         [](ComparisonMapsTest &t) {
             // Car 21 now leads, so the reference moves on to position 2, which is cars[0] with
             // 60000.
             t.order = orderOf({1, 0, 2});
             t.team.Rank = 1;
         },
         60000, "Best LapTimes: Car #21 (61.000) vs. Car #7 (60.000)", "Best LapTimes"},
        {"race: the fastest lap",
         [](ComparisonMapsTest &t) {
             t.view.runType = QStringLiteral("R");
             t.best = orderOf({2, 0, 1});
         },
         62000, "Best LapTimes: Car #21 (61.000) vs. Car #30 (62.000)", "Best LapTimes"},
        {"race, the team car holding it: the second fastest",
         [](ComparisonMapsTest &t) {
             t.view.runType = QStringLiteral("R");
             t.best = orderOf({1, 2, 0});
             t.team.OverallRank = 1;
         },
         62000, "Best LapTimes: Car #21 (61.000) vs. Car #30 (62.000)", "Best LapTimes"},
        {"tow filter, the team car holding the best non-tow lap: the second of that order",
         [](ComparisonMapsTest &t) {
             // The run type is still practice, so the filter alone moves the choice from the
             // running order to the non-tow order, where cars[2] is second.
             t.view.towFilter = true;
             t.nonTow = orderOf({1, 2});
         },
         62000, "Best Non-Tow LapTimes: Car #21 (61.000) vs. Car #30 (62.000)", "Best LapTimes"},
        {"one car in practice: the optimal lap, in speeds",
         [](ComparisonMapsTest &t) {
             // With nobody else in the order the session's optimal lap steps in. Over 2.5 miles,
             // 61 s is 2.5 x 3600 / 61 = 147.5 mph and 59 s is 152.5 mph.
             t.order = orderOf({1});
             t.view.showSpeed = true;
             t.view.decimals = 1;
         },
         59000, "Best Lap Speeds: Car #21 (147.5mph) vs. Optimal Lap Speed (152.5mph)", "Best Lap Speeds"},
    };
    for (const Case &c : cases) {
        SetUp();
        c.setup(*this);
        const ComparisonChoice choice = choose(T::mdtVsBestLap);
        EXPECT_EQ(choice.outcome, Outcome::Compare) << c.what;
        EXPECT_EQ(choice.reference.LapTime, c.referenceTime) << c.what;
        EXPECT_EQ(choice.caption(false), QString::fromLatin1(c.longCaption)) << c.what;
        EXPECT_EQ(choice.caption(true), QString::fromLatin1(c.shortCaption)) << c.what;
    }
}

TEST_F(ComparisonMapsTest, BestSplitsReference)
{
    // The team car's class, led by car 7.
    leaders.setLength(1);
    leaders[0].LeaderIndex = 0;
    leaders[0].ClassLap = lapOf(58000);
    team.ClassNr = 0;
    // The class lap of 58000 is already there, but it does not count until excludeOtherClasses is
    // set.
    EXPECT_EQ(choose(T::mdtVsBestSplits).reference.LapTime, 59000) << "the session optimal lap";
    EXPECT_EQ(choose(T::mdtVsBestSplits).caption(false),
              QStringLiteral("Best Splits: Car #21 (60.500) vs. Optimal Lap (59.000)"));
    view.excludeOtherClasses = true;
    EXPECT_EQ(choose(T::mdtVsBestSplits).reference.LapTime, 58000) << "the class optimal lap";
    // vsP1 goes before the class lap, although excludeOtherClasses is still on: the reference is
    // car 7's best sections, 60000 - 500.
    view.vsP1 = true;
    const ComparisonChoice p1 = choose(T::mdtVsBestSplits);
    EXPECT_EQ(p1.reference.LapTime, 59500);
    EXPECT_EQ(p1.caption(false), QStringLiteral("Best Splits: Car #21 (60.500) vs. P1 - #7 (59.500)"));
    EXPECT_EQ(p1.caption(true), QStringLiteral("Best Splits"));
    // Car 21 now stands first, so the reference is cars[2] in second place: 62000 - 500 = 61500.
    order = orderOf({1, 2});
    EXPECT_EQ(choose(T::mdtVsBestSplits).reference.LapTime, 61500) << "leading: the car behind";
    optimal = {};
    view.excludeOtherClasses = false;
    view.vsP1 = false;
    // A missing reference gives Nothing, whereas a team car without a lap gives DefaultDisplay.
    EXPECT_EQ(choose(T::mdtVsBestSplits).outcome, Outcome::Nothing);
}

TEST_F(ComparisonMapsTest, RollingLapLeaderIsComparedWithItself)
{
    // Unlike the best lap and best splits, the rolling lap does not move on to position 2 when the
    // team car leads.
    order = orderOf({1, 0});
    const ComparisonChoice choice = choose(T::mdtVsBestRollingLap);
    EXPECT_EQ(choice.reference.LapTime, choice.lap.LapTime);
    EXPECT_EQ(choice.caption(false),
              QStringLiteral("Best Rolling Lap: Car #21 (60.900) vs. P1 - Car #21 (60.900)"));
    // Alone in the order, the team car is not compared with itself; the map falls back to the
    // default display.
    order = orderOf({1});
    EXPECT_EQ(choose(T::mdtVsBestRollingLap).outcome, Outcome::DefaultDisplay);
}

TEST_F(ComparisonMapsTest, TwoCarMode)
{
    // The two numbers replace the team car: car 30 takes its place as the lap and car 7 becomes
    // the reference.
    view.regNr1 = QStringLiteral("30");
    view.regNr2 = QStringLiteral("7");
    ComparisonChoice choice = choose(T::mdtVsBestLap, true);
    EXPECT_EQ(choice.lap.LapTime, 62000);
    EXPECT_EQ(choice.caption(false), QStringLiteral("Best LapTimes: Car #30 (62.000) vs. Car #7 (60.000)"));

    view.regNr2.clear();
    choice = choose(T::mdtVsBestSplits, true);
    EXPECT_EQ(choice.outcome, Outcome::DefaultDisplay);
    // Here #2 means the second chosen car, not a car number.
    EXPECT_EQ(choice.messages, QStringList{QStringLiteral("Car #2: not valid for comparison")});
    EXPECT_TRUE(choice.leaveTwoCarMode);
    EXPECT_FALSE(choice.caption(false));
}

TEST_F(ComparisonMapsTest, UnknownNumberIsNotAdded)
{
    MapFixture fixture;
    fixture.owner.RegNr1 = QStringLiteral("99");
    const ComparisonView live = CurrentComparisonView(fixture.owner, false, false);
    // The lookup must only read: it returns -1 and leaves the global list empty instead of adding
    // a car for the number.
    EXPECT_EQ(live.find(QStringLiteral("99")), -1);
    EXPECT_TRUE(LiveCompetitors.isEmpty());
}

TEST(ComparisonNumbersTest, SpeedsAndSeconds)
{
    EXPECT_EQ(ComparisonSpeed(60000, 2.5, false, 1, 3), QStringLiteral("150.000"));
    // 600000 at 10 units per millisecond is 60 s, so 150 mph, which is 241.4 km/h. A time of 0
    // gives speed 0 instead of a division by zero.
    EXPECT_EQ(ComparisonSpeed(600000, 2.5, true, 10, 1), QStringLiteral("241.4"));
    EXPECT_EQ(ComparisonSpeed(0, 2.5, false, 1, 3), QStringLiteral("0.000"));
    EXPECT_EQ(ComparisonSeconds(85123, 1, 3), QStringLiteral("85.123"));
}

// A race the program joined after its start: car 21 (the team car) drove its best lap before, so its record
// is the empty lap the list holds for it, with only the feed's best lap time; car 30 has no best lap yet.
// The drawing pass ranks the records first, which gives a record without a time an hour. The maps show car
// 21's best lap as every other window does, car 30's absence as no time, and compare no hour.
TEST_F(ComparisonMapsTest, ABestLapBeforeJoiningOrNoneYetReadsAsInEveryWindow_Issue177)
{
    Track.SectionList.setLength(2);
    Track.SectionList[0].Name = QStringLiteral("S1");
    Track.SectionList[1].Name = QStringLiteral("S2");
    cars[1].FastLapTimes = TLapTimes();
    cars[1].FastLap = 3;
    cars[1].FastTime = 60500;
    cars[2].FastLapTimes = TLapTimes();
    cars[2].BestSections.Sections[1].SectionTime = 0;
    // RankBestSections works on the global list, so the cars are copied there, ranked, and copied
    // back with the hour in place.
    LiveCompetitors.clear();
    for (const TCompetitorInfo &car : cars)
        LiveCompetitors.append(car);
    RankBestSections();
    cars.clear();
    for (const TCompetitorInfo &car : LiveCompetitors)
        cars.append(car);
    ASSERT_EQ(cars[2].FastLapTimes.LapTime, 3600000) << "the ranking's hour the maps must not show";
    view.runType = QStringLiteral("R");
    best = orderOf({0, 1});

    for (const bool paper : {false, true}) {
        view.paper = paper;
        // Needed in each pass: SetUp's copy predates the ranking, and the end of the first pass
        // leaves car 30 as the team car.
        team = cars[1];
        ComparisonChoice choice = choose(T::mdtVsBestLap);
        EXPECT_EQ(choice.caption(false), QStringLiteral("Best LapTimes: Car #21 (60.500) vs. Car #7 (60.000)"))
            << "paper " << paper;
        // FastTime supplies the lap time where the record itself is empty.
        EXPECT_EQ(choice.lap.LapTime, 60500);
        for (const TSectionTimes &e : choice.lap.Sections)
            EXPECT_EQ(e.SectionTime, 0) << "a best lap before joining has no section times";

        view.regNr1 = QStringLiteral("30");
        view.regNr2 = QStringLiteral("7");
        choice = choose(T::mdtVsBestLap, true);
        EXPECT_EQ(choice.caption(false), QStringLiteral("Best LapTimes: Car #30 (no time) vs. Car #7 (60.000)"))
            << "paper " << paper;
        for (const TSectionTimes &e : choice.lap.Sections)
            EXPECT_EQ(e.SectionTime, 0);
        view.regNr1 = QStringLiteral("7");
        view.regNr2 = QStringLiteral("30");
        choice = choose(T::mdtVsBestSplits, true);
        EXPECT_EQ(choice.reference.Sections[1].SectionTime, 0) << "an untimed best section is no hour";

        team = cars[2];
        choice = choose(T::mdtVsBestLap);
        // On paper, a team car without a best lap is still compared, with its time shown as
        // missing; on screen the caption says there is no data.
        if (paper)
            EXPECT_EQ(choice.caption(false),
                      QStringLiteral("Best LapTimes: Car #30 (no time) vs. Car #7 (60.000)"));
        else
            EXPECT_EQ(choice.caption(false), QStringLiteral("Best LapTimes: Car #30 data not available."));
    }
    // Both are globals, so they are emptied for the tests that follow.
    Track = TTrackData();
    LiveCompetitors.clear();
}

// Issue 182: each best section carries the rank of the lap's entry it was set from (the car's place on the
// road where the section began) and each best lap its place in the race, and nothing ranks a replay's cars.
// The labels read the compared lap's rank among every shown car's same record, section by section, and the
// record keeps its own.
TEST_F(ComparisonMapsTest, Issue182TheLabelsRankTheComparedLapAmongEveryCar)
{
    // Car 21's best sections are now 30250 and 29000, against 29750 twice for car 7 and 30750
    // twice for car 30. That makes it second in the first section and first in the second.
    cars[1].BestSections.Sections[1].SectionTime = 29000;
    for (TCompetitorInfo &car : cars) {
        for (TSectionTimes &e : car.BestSections.Sections)
            e.Rank = 1;
        // The planted 5 must not show up in the result: best laps split into 30000, 30500 and
        // 31000, so car 21 is second in both sections.
        for (TSectionTimes &e : car.FastLapTimes.Sections)
            e.Rank = 5;
    }
    team = cars[1];
    const auto ranks = [](const ComparisonChoice &choice) {
        std::vector<int> ranks;
        for (const TSectionTimes &e : choice.lap.Sections)
            ranks.push_back(e.Rank);
        return ranks;
    };
    EXPECT_EQ(ranks(choose(T::mdtVsBestSplits)), (std::vector<int>{2, 1}));
    EXPECT_EQ(ranks(choose(T::mdtVsBestLap)), (std::vector<int>{2, 2}));
    view.regNr1 = QStringLiteral("30");
    view.regNr2 = QStringLiteral("7");
    EXPECT_EQ(ranks(choose(T::mdtVsBestSplits, true)), (std::vector<int>{3, 3}));
    // The ranks are written to the choice's own lap; written back to the car, this would read 2.
    EXPECT_EQ(cars[1].BestSections.Sections[0].Rank, 1) << "the record keeps its own";
}
