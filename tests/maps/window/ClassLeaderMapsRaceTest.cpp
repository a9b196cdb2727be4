#include "feed/TwoClassRace.h"
#include "maps/analysis/ComparisonMaps.h"
#include "maps/analysis/MapDrawContext.h"
#include "maps/cars/MapRefreshCycle.h"
#include "maps/window/MapPrintTitle.h"
#include "session/DisplayView.h"

#include <gtest/gtest.h>

namespace {

// The two-class race decoded into the model, car 5 (second in GTD) the team car; each car's theoretical lap
// is half a second under its lap. The maps that compare with "P1" take the leader of car 5's class, car 9,
// not car 3, the car entered first.
class ClassLeaderMapsRaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        TwoClassRace::run();
        for (const TwoClassRace::Car &entry : TwoClassRace::Cars)
            TwoClassRace::car(entry.number).BestSections.LapTime = entry.lapMs - 500;
        SelectDisplayView();
        TeamCarIndex = TwoClassRace::indexOf("5");
        TeamCar = TwoClassRace::car("5");
    }
    void TearDown() override { ResetModelGlobals(); }
};

} // namespace

TEST_F(ClassLeaderMapsRaceTest, Issue139ThePostPitClassReferenceIsTheClassLeader)
{
    EXPECT_EQ(
        SecondPostPitCar(QStringLiteral("CP1"), ResultsOrder, LiveCompetitors, TeamCar.ClassNr, ClassLeaders)
            .toStdString(),
        "9");
}

TEST_F(ClassLeaderMapsRaceTest, Issue139BestSplitsVsP1AreTheClassLeaders)
{
    MapDrawOwner owner;
    owner.checked = [](const QString &name) { return name == u"mnuVsP1"; };
    const ComparisonChoice choice =
        ChooseComparison(TMapDisplayType::mdtVsBestSplits, false, CurrentComparisonView(owner, true, true));
    EXPECT_EQ(choice.longCaption.toStdString(), "Best Splits: Car #5 (174.500) vs. P1 - #9 (119.500)");

    // The printed map's title, from the facts the print takes from the model.
    MapPrintFacts facts;
    facts.vsP1 = true;
    facts.competitors = &LiveCompetitors;
    facts.classLeaders = &ClassLeaders;
    facts.team = TeamCar;
    EXPECT_EQ(PrintTitle(TMapDisplayType::mdtVsBestSplits, facts).toStdString(),
              "Best Splits: Car #5 (174.500) vs. P1 - #9 (119.500)");
}
