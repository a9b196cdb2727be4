#include "LiveSectionsFixture.h"
#include "session/SectionRanks.h"

using Reference = LiveSectionsOptions::DeltaReference;

// Car 7 crossed the line 100 s ago, completing lap 5; on lap 6 it has run S1 only.
class LiveSectionCellsTest : public LiveSectionsFixture
{
protected:
    void SetUp() override
    {
        LiveSectionsFixture::SetUp();
        TCompetitorInfo &car = rankedCar("7");
        car.Laps = 5;
        car.ElapsedTime = 900000;
        car.FastTime = 90000;
        setLap(car, 5, {30000, 31000, 29000, 5000}, 900000);
        setLap(car, 6, {28000, 0, 0, 0}, 930000);
        TheoreticalBestLap = sectionLap({28500, 30500, 29500, 5200});
        options.deltaReference = Reference::BestSplits;
    }

    TCompetitorInfo &car() { return LiveCompetitors[0]; }
    LiveRowWrites section(const char *name) { return row(car(), QString::fromLatin1(name)); }
};

TEST_F(LiveSectionCellsTest, ShowsTheLapInProgressOrTheLapBeforeEachSectionBelongsTo)
{
    struct Case
    {
        const char *section;
        const char *value;
        const char *delta;
        bool underline;
    };
    const Case cases[] = {
        // Closed by the control line just crossed: the lap completed, beating the best split.
        {"S3", "**29.000", "**-0.500", false},
        // Past three quarters and not run yet on lap 6: lap 5's time, slower than the reference.
        {"S2", "31.000", "0.500", false},
        // Run on the lap in progress: marked and underlined.
        {"S1", "**28.000", "**-0.500", true},
        // Mid-lap, not run yet: lap 5's speed, the delta as reference minus time.
        {"SP1", "72.000", "0.200", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section);
        const LiveRowWrites writes = section(c.section);
        EXPECT_EQ(text(writes, QString::fromLatin1(c.section)), QString::fromLatin1(c.value));
        EXPECT_EQ(text(writes, u'D' + QString::fromLatin1(c.section)), QString::fromLatin1(c.delta));
        EXPECT_EQ(underlined(writes, QString::fromLatin1(c.section)), c.underline);
    }
}

TEST_F(LiveSectionCellsTest, WithoutAReferenceCurrentDeltasAreBlankAndEarlierOnesShowDashes)
{
    options.deltaReference = Reference::None;
    EXPECT_EQ(text(section("S3"), QStringLiteral("DS3")), QString());
    EXPECT_EQ(text(section("S3"), QStringLiteral("S3")), QStringLiteral("29.000"));
    EXPECT_EQ(text(section("SP1"), QStringLiteral("DSP1")), QStringLiteral("-.---"));
}

TEST_F(LiveSectionCellsTest, AnUnknownCompareCarComparesWithTheCarsOwnRecords)
{
    car().BestSections = sectionLap({27000, 30000, 28000, 4000});
    options.deltaReference = Reference::CarBestSplits;
    options.compareCarNumber = QStringLiteral("99");
    EXPECT_EQ(text(section("S1"), QStringLiteral("DS1")), QStringLiteral("1.000"));
}

// Issue 177: in a race joined after its start the car's best lap has no sections in the lap list, and the
// section ranking gives its record one hour in each: a delta against it is no delta, not the hour less a
// section.
TEST_F(LiveSectionCellsTest, Issue177AnUntimedBestLapGivesNoDelta)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    BestTimeOrder = ResultsOrder;
    RankBestSections();
    ASSERT_EQ(car().FastLapTimes.sectionTime(SP1), 3600000);
    for (const Reference reference : {Reference::BestLap, Reference::CarBestLap, Reference::CarBestSplits}) {
        SCOPED_TRACE(int(reference));
        options.deltaReference = reference;
        EXPECT_EQ(text(section("SP1"), QStringLiteral("DSP1")), QStringLiteral("-.---")) << "not run yet";
        EXPECT_EQ(text(section("SP1"), QStringLiteral("SP1")), QStringLiteral("72.000"));
        EXPECT_EQ(text(section("S2"), QStringLiteral("DS2")), QString()) << "run";
        EXPECT_EQ(text(section("S1"), QStringLiteral("DS1")), QString()) << "run on the lap in progress";
    }
}

TEST_F(LiveSectionCellsTest, DeltaPercentShowsTheShareOfTheReference)
{
    options.deltaPercentage = true;
    EXPECT_EQ(text(section("S2"), QStringLiteral("DS2")), QStringLiteral("1.639"));
}

TEST_F(LiveSectionCellsTest, ClearOnNewLapKeepsACompletedValueForHalfABestLap)
{
    options.clearSectionsOnNewLap = true;
    LiveSessionInfo.ElapsedSeconds = 944;
    EXPECT_EQ(text(section("S3"), QStringLiteral("S3")), QStringLiteral("**29.000"));
    EXPECT_FALSE(underlined(section("S3"), QStringLiteral("S3")));
    LiveSessionInfo.ElapsedSeconds = 945;
    EXPECT_EQ(text(section("S3"), QStringLiteral("S3")), QString());
}

TEST_F(LiveSectionCellsTest, ReplayBlanksSectionsCompletedAfterTheReplayedMoment)
{
    LiveSessionInfo.ElapsedSeconds = 920;
    ReplayState.Active = true;
    ReplayState.Competitors = LiveCompetitors;
    ReplayState.Orders[0] = ResultsOrder;
    ReplayState.SessionInfo = LiveSessionInfo;
    EXPECT_EQ(text(section("S1"), QStringLiteral("S1")), QString());
    EXPECT_EQ(text(section("S3"), QStringLiteral("S3")), QStringLiteral("**29.000"));
    ReplayState = TReplayState();
}

TEST_F(LiveSectionCellsTest, AtTenTicksPerMsTheMarksKeepTheirLimitWhileValuesReachAnHour)
{
    LiveSessionInfo.TicksPerMs = 10;
    setLap(car(), 6, {3650000, 0, 0, 0}, 930000);
    TheoreticalBestLap = sectionLap({3700000, 0, 0, 0});
    EXPECT_EQ(text(section("S1"), QStringLiteral("S1")), QStringLiteral("365.000"));
    EXPECT_EQ(text(section("S1"), QStringLiteral("DS1")), QStringLiteral("-5.000"));
    setLap(car(), 6, {36000000, 0, 0, 0}, 930000);
    EXPECT_EQ(text(section("S1"), QStringLiteral("S1")), QString());
}

TEST_F(LiveSectionCellsTest, AYellowSectionStartsWithY)
{
    setLap(car(), 6, {28000, 0, 0, 0}, 930000, QStringLiteral("Y"));
    EXPECT_EQ(text(section("S1"), QStringLiteral("S1")), QStringLiteral("Y**28.000"));
}

TEST_F(LiveSectionCellsTest, NothingIsPaintedWithoutVisibleColumnsOrForTheLapSection)
{
    grid.setColumnWidth(grid.findTitle(QStringLiteral("S1")), 0);
    grid.setColumnWidth(grid.findTitle(QStringLiteral("DS1")), 0);
    EXPECT_TRUE(section("S1").cells.isEmpty());
    EXPECT_TRUE(section("LAP").cells.isEmpty());
}
