/*
 * Checks the result table of the split analysis on a few hand-made cars: which cars are listed,
 * how laps and sections are ranked, and what each delta is taken against. A test adds cars to the
 * model, sets options, calls compute() and reads fields back by car number and field name. The
 * session's orders and optimal lap are changed directly where a case needs it, followed by another
 * compute(), because the table does not follow the model by itself. The last test covers the
 * window title, which needs neither cars nor a table.
 */
#include "windows/laps/SplitAnalysisFixture.h"

namespace {

using SplitAnalysisTest = SplitAnalysisFixture;

} // namespace

// Each car left out fails for one reason: the numbers "PC" and "UNK", no laps on "5", position 0
// on "6", not selected on "7". "1P" shows that a P within a number is no reason. Show All lifts
// the selection alone, so "7" joins and the other four stay out.
TEST_F(SplitAnalysisTest, ListsRankedSelectedCarsWithLapsButNeverPitOrUnknownNumbers)
{
    addCar(QStringLiteral("PC"), 1, {30000, 40000, 2000});
    addCar(QStringLiteral("UNK"), 2, {30000, 40000, 2000});
    addCar(QStringLiteral("1P"), 3, {30000, 40000, 2000});
    addCar(QStringLiteral("5"), 4, {30000, 40000, 2000}).Laps = 0;
    addCar(QStringLiteral("6"), 0, {30000, 40000, 2000});
    addCar(QStringLiteral("7"), 5, {30000, 40000, 2000}).Selected = false;
    addCar(QStringLiteral("8"), 6, {30000, 40000, 2000});

    EXPECT_TRUE(compute(SplitAnalysis::Rebuild).computed);
    EXPECT_EQ(listed(), QStringList({"1P", "8"}));

    options.showAll = true;
    compute();
    EXPECT_EQ(listed(), QStringList({"1P", "7", "8"}));
}

// compute() changes the caller's options here: with the sole car deselected the first pass lists
// nothing, so showAll is switched on and reported through checkedShowAll.
TEST_F(SplitAnalysisTest, NothingToListChecksShowAllAndComputesOnceMore)
{
    addCar(QStringLiteral("8"), 1, {30000, 40000, 2000}).Selected = false;
    const LapAnalysisOutcome outcome = compute();
    EXPECT_TRUE(outcome.computed);
    EXPECT_TRUE(outcome.checkedShowAll);
    EXPECT_TRUE(options.showAll);
    EXPECT_EQ(listed(), QStringList({"8"}));
}

TEST_F(SplitAnalysisTest, RanksSectionsWithMissingTimesAndPlaceholdersLast)
{
    addCar(QStringLiteral("1"), 1, {31000, 40000, 2000});
    addCar(QStringLiteral("2"), 2, {0, 41000, 2100});       // no best S1
    addCar(QStringLiteral("3"), 3, {3600000, 39000, 2200}); // the model's one-hour placeholder
    addCar(QStringLiteral("4"), 4, {30000, 42000, 1900});
    compute();

    EXPECT_EQ(value("2", "S1").toInt(), NoSectionTime);
    EXPECT_EQ(value("2", "S0_Lap").toInt(), 0);
    EXPECT_EQ(value("3", "S1").toInt(), 3600000);
    const std::vector<std::pair<const char *, int>> s1Ranks{{"4", 1}, {"1", 2}, {"2", 3}, {"3", 4}};
    for (const auto &[car, rank] : s1Ranks) {
        SCOPED_TRACE(car);
        EXPECT_EQ(value(car, "SR0").toInt(), rank);
    }
    // Against the best of the section (no Vs. option).
    EXPECT_EQ(value("2", "Delta0").toInt(), NoSectionTime - 30000);
    EXPECT_EQ(value("3", "Delta1").toInt(), 0);
    EXPECT_EQ(value("4", "Delta1").toInt(), 3000);
    // The lap: the car's optimal lap against the session's.
    TheoreticalBestLap.LapTime = 69000;
    compute();
    EXPECT_EQ(value("1", "LapTime").toInt(), 71000);
    EXPECT_EQ(value("1", "DeltaLap").toInt(), 2000);
    EXPECT_EQ(value("1", "DeltaFL2OL").toInt(), 1000);
}

TEST_F(SplitAnalysisTest, ComparesWithP1ACarOrTheOptimalLap)
{
    // Faster than any car's own total, so a delta against the optimal lap cannot be mistaken for
    // one against a car.
    TheoreticalBestLap.LapTime = 60000;
    addCar(QStringLiteral("1"), 2, {31000, 40000, 2000}); // 71000
    addCar(QStringLiteral("2"), 1, {32000, 41000, 2100}); // 73000, P1
    addCar(QStringLiteral("3"), 3, {30000, 42000, 1900}); // 72000

    struct Case
    {
        const char *what;
        bool vsP1, vsCar;
        QString vsCarNumber;
        bool withP1;
        int lapDelta, s1Delta; // of car 1
    };
    // Lap and section references fall back separately. Without P1 the lap goes to the optimal lap,
    // 71000 - 60000 = 11000, but S1 still goes to the row ranked 1, 31000 - 32000 = -1000. With an
    // unknown car number the lap falls back the same way and S1 goes to the section's best, 30000.
    const std::vector<Case> cases{
        {"Vs. P1", true, false, {}, true, 71000 - 73000, 31000 - 32000},
        {"Vs. P1 without P1: optimal lap, and the row ranked 1",
         true,
         false,
         {},
         false,
         71000 - 60000,
         31000 - 32000},
        {"Vs. Car #", false, true, QStringLiteral("3"), true, 71000 - 72000, 31000 - 30000},
        {"Vs. Car # of an unknown number: optimal lap, best section", false, true, QStringLiteral("99"), true,
         71000 - 60000, 31000 - 30000},
        {"Vs. Optimal", false, false, {}, true, 71000 - 60000, 31000 - 30000},
    };
    // Kept so that each case starts from the full order; the case without P1 cuts it to one slot,
    // which would otherwise carry over to the cases after it.
    const TArrayOfScoreboard order = ResultsOrder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        options.vsP1 = c.vsP1;
        options.vsCar = c.vsCar;
        options.vsCarNumber = c.vsCarNumber;
        ResultsOrder = order;
        if (!c.withP1)
            ResultsOrder.setLength(1);
        compute();
        // The index is the car's place in the order of adding: car 2, in position 1, was added
        // second.
        EXPECT_EQ(analysis.p1Index(), c.withP1 ? 1 : -1);
        EXPECT_EQ(value("1", "DeltaLap").toInt(), c.lapDelta);
        EXPECT_EQ(value("1", "Delta0").toInt(), c.s1Delta);
    }
}

TEST_F(SplitAnalysisTest, CombineQualifyingTakesP1FromTheBestTimesWhenThereIsOne)
{
    addCar(QStringLiteral("1"), 1, {31000, 40000, 2000}).QualifyingPosition = 2;
    addCar(QStringLiteral("2"), 2, {32000, 41000, 2100}).QualifyingPosition = 1;
    options.combineQualifying = true;
    compute();
    EXPECT_EQ(analysis.p1Index(), 0); // one slot in BestTimeOrder: the running order's leader
    // Rank comes from QualifyingPosition here, since car 1 leads the running order yet ranks
    // second.
    EXPECT_EQ(value("1", "Rank").toInt(), 2);

    // With three slots, slot 1 names first place, so car index 1 becomes P1 and the running order
    // no longer decides.
    BestTimeOrder.setLength(3);
    BestTimeOrder[1].Index = 1;
    BestTimeOrder[2].Index = 0;
    compute();
    EXPECT_EQ(analysis.p1Index(), 1);
}

// Car 2 has the joint smallest S1 but no S2, so its lap total is 0. Taken as a plain number, that
// 0 would rank first and make the other deltas 70500 and 71000; instead car 3 with 30000 + 40500
// is the reference and car 1 is 500 behind.
TEST_F(SplitAnalysisTest, RowsWithoutALapTotalRankLastAndAreNoReference)
{
    options.showByDrivers = true;
    addCar(QStringLiteral("1"), 1, {31000, 40000, 2000});
    addCar(QStringLiteral("2"), 2, {30000});              // no S2: no lap total
    addCar(QStringLiteral("3"), 3, {30000, 40500, 2100}); // 70500
    compute();

    struct Expected
    {
        const char *car;
        int rank;
        int lapTime;
        std::optional<int> deltaLap;
    };
    for (const Expected &e :
         {Expected{"3", 1, 70500, 0}, Expected{"1", 2, 71000, 500}, Expected{"2", 3, 0, {}}}) {
        SCOPED_TRACE(e.car);
        EXPECT_EQ(value(e.car, "Rank").toInt(), e.rank);
        EXPECT_EQ(value(e.car, "LapTime").toInt(), e.lapTime);
        // A null field also converts to 0, the true delta of the first car, so null is turned into
        // nullopt to keep the two apart.
        EXPECT_EQ(value(e.car, "DeltaLap").isNull() ? std::nullopt
                                                    : std::optional<int>(value(e.car, "DeltaLap").toInt()),
                  e.deltaLap);
    }
    EXPECT_EQ(value("2", "DeltaFL2OL").toInt(), 0);
    // The filter of the last section: car 2 has no T1 field written, so the grid does not list it.
    EXPECT_EQ(listed(), QStringList({"3", "1"})); // by Rank
}

TEST_F(SplitAnalysisTest, BestRollingLapTakesTheRollingLapsSections)
{
    TCompetitorInfo &car = addCar(QStringLiteral("1"), 1, {31000, 40000, 2000});
    car.BestRollingLap.LapTime = 70000;
    car.BestRollingLap.Sections.setLength(2);
    car.BestRollingLap.Sections[0].SectionTime = 29000;
    car.BestRollingLap.Sections[0].Lap = 4;
    options.bestRollingLap = true;
    compute();
    EXPECT_EQ(value("1", "LapTime").toInt(), 70000);
    EXPECT_EQ(value("1", "S1").toInt(), 29000);
    EXPECT_EQ(value("1", "S0_Lap").toInt(), 4);
    EXPECT_EQ(value("1", "S2").toInt(), NoSectionTime);
    EXPECT_TRUE(value("1", "S1_Lap").isNull());
    EXPECT_TRUE(value("1", "T1").isNull()); // the rolling lap has no T1 entry
}

// The index is the user's sort choice. compute() without an argument keeps "S2", while Rebuild
// puts "Rank" back.
TEST_F(SplitAnalysisTest, TheChosenIndexSurvivesARefillButNotARebuild)
{
    addCar(QStringLiteral("1"), 1, {31000, 40000, 2000});
    compute(SplitAnalysis::Rebuild);
    EXPECT_EQ(analysis.table().currentIndex(), "Rank");
    EXPECT_EQ(analysis.sortField(), "Rank");
    analysis.table().setCurrentIndex(QStringLiteral("S2"));
    compute();
    EXPECT_EQ(analysis.table().currentIndex(), "S2");
    compute(SplitAnalysis::Rebuild);
    EXPECT_EQ(analysis.table().currentIndex(), "Rank");
}

TEST(SplitAnalysisTitleTest, FollowsTheOptionsAndWhereTheWindowIs)
{
    struct Case
    {
        const char *what;
        SplitAnalysisOptions options;
        bool undocked;
        double seconds;
        QString title;
        double averageCount;
    };
    SplitAnalysisOptions drivers, rolling, percent, count, best;
    // Both flags are set on purpose: the title by drivers has to win over the one for the rolling
    // lap.
    drivers.showByDrivers = true;
    drivers.bestRollingLap = true;
    rolling.bestRollingLap = true;
    percent.averageTimes = true;
    count.averageTimes = true;
    count.averageCount = 5;
    SplitAnalysisOptions hiddenDrivers = best;
    hiddenDrivers.showByDriversHidden = true;
    // Time is shown when the window is undocked and the seconds are not 0; 65.5 reads 1:05.500. A
    // docked average title stops after "Average Best", and there a count of 0 is replaced by the
    // laps to average, 8, while a count of 5 is kept.
    const std::vector<Case> cases{
        {"by drivers", drivers, true, 65.5, "F1 - Driver Best Splits Lap Analysis [Race at 1:05.500]", 0},
        {"rolling lap", rolling, true, 65.5, "F1 - Best Rolling Lap Analysis [Race at 1:05.500]", 0},
        {"average of 0 is 0 %", percent, true, 65.5,
         "F1 - Average Best 0% Splits Analysis [Race at 1:05.500]", 0},
        {"average of 5", count, true, 65.5, "F1 - Average Best 5 Splits Analysis [Race at 1:05.500]", 5},
        {"best splits", best, true, 65.5, "F1 - Best Splits Analysis [Race at 1:05.500]", 0},
        {"hidden drivers item", hiddenDrivers, true, 65.5, "F1 - Best Splits Analysis [Race at 1:05.500]", 0},
        {"docked", best, false, 65.5, "F1 - Best Splits Analysis", 0},
        {"no session time", rolling, true, 0, "F1 - Best Rolling Lap Analysis", 0},
        {"docked average takes the laps to average", percent, false, 65.5, "F1 - Average Best", 8},
        {"docked average keeps a count", count, false, 65.5, "F1 - Average Best", 5},
    };
    // Copied by value because SplitAnalysisTitle may write averageCount into the options it is
    // given, and the cases are const.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SplitAnalysisTitle(c.options, c.undocked, QStringLiteral("Race"), c.seconds, 8), c.title);
        EXPECT_EQ(c.options.averageCount, c.averageCount);
    }
}
