#include "feed/TwoClassRace.h"
#include "mainwindow/DisplaySettings.h"
#include "session/DisplayView.h"
#include "windows/laps/LapTimesMatrix.h"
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
// car entered first.
TEST_F(ClassLeaderRaceTest, Issue139TimeCardP1RowsAreTheClassLeaders)
{
    const TimeCardFields fields(table, Track);
    WriteSummaryRows(table, fields, TwoClassRace::car("5"));
    struct Case
    {
        const char *code, *p, *driver;
        double lapTime;
    };
    const Case cases[] = {
        {"P1TL", "3", "Car #9", 0.0}, // no theoretical lap: the laps carry no section times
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
