#include "mainwindow/livesections/BestSplitsGrid.h"

#include "LiveSectionsFixture.h"
#include "feed/TwoClassRace.h"
#include "platform/ScriptedDialogs.h"
#include "session/SectionRanks.h"

#include <QRegularExpression>

using Reference = LiveSectionsOptions::DeltaReference;

// Car 1 leads with the best lap (60 s); car 7 is the team car, second, on lap 6. The live sections grid has
// the reset layout and the best splits grid follows it.
class BestSplitsGridTest : public LiveSectionsFixture
{
protected:
    void SetUp() override
    {
        LiveSectionsFixture::SetUp();
        ResetLiveSectionColumns(grid, inputs());
        rankedCar("1");
        rankedCar("7");
        BestTimeOrder = ResultsOrder;
        TCompetitorInfo &leader = LiveCompetitors[0];
        leader.LastName = QStringLiteral("Leader");
        leader.FastLap = 7;
        leader.FastTime = 60000;
        leader.FastLapTimes = sectionLap({20000, 20500, 19500, 4000});
        leader.FastLapTimes.LapTime = 60000;
        leader.FastLapTimes.Driver = QStringLiteral("A. Leader");
        leader.BestSections = sectionLap({19800, 20300, 19400, 3900});
        leader.BestSections.LapTime = 59500;
        TCompetitorInfo &team = LiveCompetitors[1];
        team.LastName = QStringLiteral("Team");
        team.Laps = 5;
        team.FastLap = 4;
        team.FastLapTimes = sectionLap({20400, 20900, 19700, 4100});
        team.FastLapTimes.LapTime = 61000;
        team.BestSections = sectionLap({20300, 20600, 19600, 4000});
        team.BestSections.LapTime = 60500;
        team.BestSections.Sections[0].Lap = 2;
        team.BestSectionsToOptimal.LapTime = 1000;
        team.ProjectedLapTime = 61000;
        setLap(team, 6, {20100, 0, 0, 0}, 930000);
        TheoreticalBestLap = sectionLap({19800, 20300, 19400, 3900});
        TheoreticalBestLap.LapTime = 59500;
        TheoreticalBestLap.Sections[0].Section = QStringLiteral("1");
        TheoreticalBestLap.Sections[0].Lap = 4;
        TeamCar = team;
        options.followedCars = QStringLiteral("7");
    }

    void fill()
    {
        SetupFastestSplitsColumns(fastest, grid, Track, options, TeamCar.Driver);
        LiveSectionsContext c = context();
        UpdateFastestSplits(fastest, LiveColumns(grid), c);
    }
    QString cell(const char *liveTitle, int row) const
    {
        return fastest.cell(grid.findTitle(QString::fromUtf8(liveTitle)), row);
    }
    QStringList rowsOf(const char *liveTitle) const
    {
        QStringList rows;
        for (int row = 1; row < BestSplitsRowCount; ++row)
            rows << cell(liveTitle, row);
        return rows;
    }

    GridModel fastest;
};

TEST_F(BestSplitsGridTest, ComparesTheOptimalAndBestLapWithTheTeamCar)
{
    fill();
    EXPECT_EQ(rowsOf("S1"), (QStringList{"19.800", "20.300", "2", "20.000", "20.400", "2", "20.100"}));
    EXPECT_EQ(rowsOf("DS1"), (QStringList{"#1 - L4", "0.500", "L2", "", "0.400", "", ""}));
    EXPECT_EQ(rowsOf("Name"),
              (QStringList{"OPTIMAL LAP", "Team", "Rank", "A. Leader", "Team", "Rank", "Team"}));
    EXPECT_EQ(rowsOf("Nr"), (QStringList{"", "7", "", "1", "7", "", "7"}));
    EXPECT_EQ(rowsOf("Time").at(0), QStringLiteral("59.500"));
    EXPECT_EQ(rowsOf("FastTime").at(3), QStringLiteral("60.000"));
    EXPECT_EQ(cell("Lap", 4), QStringLiteral("7"));
    EXPECT_EQ(cell("Lap", 7), QStringLiteral("6"));
    EXPECT_EQ(cell("P", 1), QStringLiteral("SPL"));
    EXPECT_EQ(fastest.title(grid.findTitle(QStringLiteral("Name"))), QStringLiteral("FASTEST"));
}

TEST_F(BestSplitsGridTest, VsP1OptimalTakesTheLeadersBestSplits)
{
    options.vsSessionOptimal = false;
    LiveCompetitors[0].BestSections.Sections[0].Lap = 9;
    fill();
    EXPECT_EQ(cell("Name", 1), QStringLiteral("Leader"));
    EXPECT_EQ(cell("Nr", 1), QStringLiteral("1"));
    EXPECT_EQ(cell("DS1", 1), QStringLiteral("L9"));
}

TEST_F(BestSplitsGridTest, WithoutATeamCarTheTeamCellsStayEmpty)
{
    TeamCar = TCompetitorInfo();
    options.followedCars.clear();
    fill();
    EXPECT_EQ(rowsOf("S1"), (QStringList{"19.800", "", "", "20.000", "", "", ""}));
    EXPECT_EQ(rowsOf("Nr"), (QStringList{"", "", "", "1", "", "", ""}));
}

TEST_F(BestSplitsGridTest, ExcludeOtherClassesComparesWithTheClassOptimalLap)
{
    ClassLeaders.setLength(2);
    ClassLeaders[1].LeaderIndex = 0;
    ClassLeaders[1].ClassLap = sectionLap({19900, 20400, 19500, 3950});
    ClassLeaders[1].ClassLap.LapTime = 59800;
    TeamCar.ClassNr = 1;
    LiveCompetitors[1].ClassNr = 1;
    options.excludeOtherClassesGlobal = true;
    fill();
    EXPECT_EQ(cell("S1", 1), QStringLiteral("19.900"));
    EXPECT_EQ(cell("± P1", 1), QStringLiteral("59.800"));
}

TEST_F(BestSplitsGridTest, TheGapColumnShowsTheThresholdLap)
{
    struct Case
    {
        double threshold;
        const char *lap;
        const char *margin;
        const char *title;
    };
    const Case cases[] = {
        {1.07, "64.200", "4.200", "107%"},
        {65, "65.000", "5.000", "Threshold"},
        {0.5, "", "", "50%"},
        {0, "", "", "Gap"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.threshold);
        options.diffThreshold = c.threshold;
        fill();
        EXPECT_EQ(cell("Gap", 4), QString::fromLatin1(c.lap));
        EXPECT_EQ(cell("Gap", 5), QString::fromLatin1(c.margin));
        EXPECT_EQ(cell("Gap", 0), QString::fromLatin1(c.title));
    }
}

TEST_F(BestSplitsGridTest, TheLiveProjectionAgainstTheBestLap)
{
    LiveCompetitors[1].FastLapTimes.LapTime = 60000;
    fill();
    EXPECT_EQ(cell("± FLT", 7), QStringLiteral("1.000"));
    options.fltAsPercentage = true;
    LiveCompetitors[1].ProjectedLapTime = 61000;
    fill();
    EXPECT_EQ(cell("± FLT", 7), QStringLiteral("1.67%"));
}

// Issue 177: a race the program joined after its start. The leader's and the team car's best laps were driven
// before that (the lap list holds no sections for them, the feed gave their best lap times), and the team
// car has timed no section since; the section ranking gives every untimed record one hour. The best laps
// read as the feed gave them, every missing time stays empty, and no cell reads the hour, or a sum or
// difference with it, in seconds or in minutes, with the values or with "Hide Deltas".
TEST_F(BestSplitsGridTest, Issue177ARaceJoinedLateShowsNoHour)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    TCompetitorInfo &leader = LiveCompetitors[0];
    leader.FastLapTimes = TLapTimes();
    TCompetitorInfo &team = LiveCompetitors[1];
    team.FastLapTimes = TLapTimes();
    team.FastTime = 61000;
    team.BestSections = TLapTimes();
    team.BestSectionsToOptimal = TLapTimes();
    RecalculateAllSectionStats();
    ASSERT_EQ(team.FastLapTimes.LapTime, 3600000) << "the ranking's hour the grid must not show";

    // Any time of a minute or more (no lap here is that long), and any share of the loss beyond the whole.
    const auto hourCells = [this] {
        static const QRegularExpression minutes(QStringLiteral("^-?(\\d+):"));
        static const QRegularExpression share(QStringLiteral("\\((-?\\d+)%\\)"));
        QStringList found;
        for (int column = 0; column < fastest.columnCount(); ++column) {
            for (int row = 1; row < BestSplitsRowCount; ++row) {
                const QString text = fastest.cell(column, row).trimmed();
                bool number = false;
                const double seconds = text.toDouble(&number);
                const QRegularExpressionMatch m = minutes.match(text);
                const QRegularExpressionMatch s = share.match(text);
                if ((number && std::abs(seconds) >= 100) || (m.hasMatch() && m.captured(1).toInt() >= 2) ||
                    (s.hasMatch() && std::abs(s.captured(1).toInt()) > 100))
                    found << QStringLiteral("%1/%2: %3").arg(fastest.title(column)).arg(row).arg(text);
            }
        }
        return found;
    };
    for (const bool minutes : {false, true}) {
        for (const bool hideDeltas : {false, true}) {
            SCOPED_TRACE(
                QStringLiteral("minutes %1, hide deltas %2").arg(minutes).arg(hideDeltas).toStdString());
            options.showMinutes = minutes;
            options.hideDeltas = hideDeltas;
            options.showLoss = true;
            TeamCar = LiveCompetitors[1];
            fill();
            EXPECT_EQ(hourCells(), QStringList());
            EXPECT_EQ(cell("S1", 2), QString()) << "the team car has no best section";
            EXPECT_EQ(cell("S1", 5), QString()) << "nor a section of its best lap";
            if (!hideDeltas) {
                EXPECT_EQ(cell("DS1", 2), QString());
                EXPECT_EQ(cell("DS1", 5), QString());
            }
            if (!minutes) {
                EXPECT_EQ(cell("Time", 4), QStringLiteral("60.000")) << "the leader's best lap from the feed";
                EXPECT_EQ(cell("± P1", 4), QStringLiteral("60.000"));
                EXPECT_EQ(cell("Time", 5), hideDeltas ? QStringLiteral("1.000") : QStringLiteral("61.000"))
                    << "the team car's best lap from the feed";
                EXPECT_EQ(cell("FastTime", 7), QStringLiteral("61.000"));
                EXPECT_EQ(cell("± FLT", 7), QStringLiteral("0.000"));
            }
            EXPECT_EQ(cell("Time", 2), QString()) << "no optimal lap of the team car";
        }
    }

    // A team car without any timed lap yet: its best lap reads as none.
    LiveCompetitors[1].FastTime = 0;
    LiveCompetitors[1].FastLap = 0;
    RecalculateAllSectionStats();
    TeamCar = LiveCompetitors[1];
    options.showMinutes = false;
    options.hideDeltas = false;
    fill();
    EXPECT_EQ(hourCells(), QStringList());
    EXPECT_EQ(cell("Time", 5), QString());
    EXPECT_EQ(cell("FastTime", 7), QString());
    EXPECT_EQ(cell("± FLT", 7), QString());
    EXPECT_EQ(cell("Time", 4), QStringLiteral("60.000"));
}

// Issue 182: the team car's best lap carries the ranks of the lap it was copied from (its place in the race
// on that lap, and on the road at each section) until something ranks the cars again. The best lap's rank
// row reads its rank among every car's best lap, by lap time and section by section; a best lap driven
// before the program joined ranks by the feed's best lap time.
TEST_F(BestSplitsGridTest, Issue182TheBestLapRanksAmongEveryBestLap)
{
    TCompetitorInfo &team = LiveCompetitors[1];
    team.FastLapTimes.Rank = 5;
    team.FastLapTimes.Sections[2].SectionTime = 19000;
    for (TSectionTimes &section : team.FastLapTimes.Sections)
        section.Rank = 4;
    TeamCar = team;
    fill();
    EXPECT_EQ(cell("Time", 6), QStringLiteral("2"));
    EXPECT_EQ(cell("S1", 6), QStringLiteral("2"));
    EXPECT_EQ(cell("S3", 6), QStringLiteral("1"));

    team.FastLapTimes = TLapTimes();
    team.FastTime = 59000;
    TeamCar = team;
    fill();
    EXPECT_EQ(cell("Time", 6), QStringLiteral("1"));
    EXPECT_EQ(cell("S1", 6), QString());
}

// Issue 182: a car's best section keeps the rank of the lap's entry it was set from, the car's place on the
// road where the section began, and its best sections keep the rank of the last ranking. The optimal lap's
// rank row reads the team car's rank among every car's best sections, by each section and by their sum; a
// car with no best sections (the hour a ranking left) ranks nowhere.
TEST_F(BestSplitsGridTest, Issue182TheBestSectionsRankAmongEveryCarsBestSections)
{
    TCompetitorInfo &untimed = addCar(QStringLiteral("3"));
    untimed.BestSections = sectionLap({3600000, 3600000, 3600000, 3600000});
    untimed.BestSections.LapTime = 3600000;
    TCompetitorInfo &team = LiveCompetitors[1];
    team.BestSections.Rank = 3;
    team.BestSections.Sections[2].SectionTime = 19000;
    team.BestSections.LapTime = 59900;
    for (TSectionTimes &section : team.BestSections.Sections)
        section.Rank = 1;
    TeamCar = team;
    fill();
    EXPECT_EQ(rowsOf("S1").at(2), QStringLiteral("2"));
    EXPECT_EQ(rowsOf("S3").at(2), QStringLiteral("1"));
    EXPECT_EQ(rowsOf("Time").at(2), QStringLiteral("2"));

    team.BestSections.Sections[0].SectionTime = 19700;
    team.BestSections.LapTime = 59400;
    TeamCar = team;
    fill();
    EXPECT_EQ(rowsOf("S1").at(2), QStringLiteral("1")) << "a new best section ranks at once";
    EXPECT_EQ(rowsOf("Time").at(2), QStringLiteral("1"));
}

TEST_F(BestSplitsGridTest, TheLapSectionAndHiddenColumnsGetNoCells)
{
    addSection(QStringLiteral("LAP"), QStringLiteral("SF"), 2414, QStringLiteral("S"), 1.5);
    TheoreticalBestLap.Sections.setLength(SectionCount + 1);
    TheoreticalBestLap.Sections[SectionCount].SectionTime = 59000;
    ResetLiveSectionColumns(grid, inputs());
    grid.setColumnWidth(grid.findTitle(QStringLiteral("LAP")), 60);
    grid.setColumnWidth(grid.findTitle(QStringLiteral("S2")), 0);
    fill();
    EXPECT_EQ(rowsOf("LAP"), QStringList(7, QString()));
    EXPECT_EQ(rowsOf("S2"), QStringList(7, QString()));
}

TEST_F(BestSplitsGridTest, OnlyDeltasShowsTheSectionValuesInTheDeltaColumns)
{
    options.onlyDeltas = true;
    ResetLiveSectionColumns(grid, inputs());
    SetupFastestSplitsColumns(fastest, grid, Track, options, QString());
    const int delta = grid.findTitle(QStringLiteral("DS1"));
    EXPECT_EQ(fastest.title(delta), QStringLiteral("S1"));
    EXPECT_EQ(fastest.title(grid.findTitle(QStringLiteral("S1"))), QString());
    fill();
    EXPECT_EQ(fastest.cell(delta, 1), QStringLiteral("19.800"));
}

TEST(BestSplitsColumnTest, ValueFormsAndTheShareOfTheLoss)
{
    TSessionInfo session;
    session.TicksPerMs = 1;
    session.Decimals = 3;
    LiveSectionsOptions options;
    options.digits = 3;
    options.showLoss = true;
    BestSplitsValues values;
    values.a = 20000;
    values.c = 20500;
    values.g = 3;
    values.l = 2000;
    EXPECT_EQ(WriteBestSplitsColumn(values, false, QStringLiteral("S1"), session, options)[3],
              QStringLiteral("3 (-25%)"));
    values.c = 20250;
    EXPECT_EQ(WriteBestSplitsColumn(values, false, QStringLiteral("S1"), session, options)[3],
              QStringLiteral("3 (-12%)"));
    options.showLoss = false;
    EXPECT_EQ(WriteBestSplitsColumn(values, false, QStringLiteral("S1"), session, options)[3],
              QStringLiteral("3"));

    BestSplitsValues speed;
    speed.a = 30000;
    speed.length = 0.5;
    EXPECT_EQ(WriteBestSplitsColumn(speed, true, QStringLiteral("SP1"), session, options)[1],
              QStringLiteral("60.000"));
    session.Metric = true;
    EXPECT_EQ(WriteBestSplitsColumn(speed, true, QStringLiteral("SP1"), session, options)[1],
              QStringLiteral("96.561"));

    BestSplitsValues huge;
    huge.a = qint64(1) << 40;
    huge.b = 30000;
    const BestSplitsTexts texts = WriteBestSplitsColumn(huge, false, QStringLiteral("S1"), session, options);
    EXPECT_EQ(texts[1], QString()) << "a value beyond 32 bits empties its cell";
    EXPECT_EQ(texts[4], QStringLiteral("30.000")) << "and the column goes on";
}

TEST_F(BestSplitsGridTest, RowHeightsFollowTheHideItemsAndTheTeamCar)
{
    EXPECT_EQ(FastestSplitsRowHeights(options, Track, QStringLiteral("P"), 16, 1).grid, 140);
    options.hideTeamCar = true;
    BestSplitsHeights heights = FastestSplitsRowHeights(options, Track, QStringLiteral("P"), 16, 1);
    EXPECT_EQ(heights.grid, 76);
    EXPECT_EQ(heights.rows[7], 16);
    options.hideTeamCar = false;
    options.hideDeltaRank = true;
    heights = FastestSplitsRowHeights(options, Track, QStringLiteral("P"), 16, 1);
    EXPECT_EQ(heights.rows[3] + heights.rows[6], 0);
    EXPECT_EQ(heights.rows[2], 16);
    options.hideDeltaRank = false;
    options.followedCars.clear();
    heights = FastestSplitsRowHeights(options, Track, QStringLiteral("P"), 16, 1);
    EXPECT_EQ(heights.rows[7], 0);
    Track.Oval = true;
    heights = FastestSplitsRowHeights(options, Track, QStringLiteral("Q"), 16, 1);
    EXPECT_EQ(heights.rows[7], 16) << "oval qualifying shows the car on its run";
    EXPECT_EQ(heights.rows[2], 0);
}

TEST_F(BestSplitsGridTest, DoubleClicksRecomputeOptimalLapsOrSetASectionMinimum)
{
    SetupFastestSplitsColumns(fastest, grid, Track, options, QString());
    ScriptedDialogs dialogs;
    EXPECT_EQ(SetMinimumSectionTime(fastest, 2, 1, dialogs, {}),
              QStringLiteral("Session and Class Optimal Lap updated."));
    EXPECT_EQ(SetMinimumSectionTime(fastest, 2, 5, dialogs, {}),
              QStringLiteral("All Competitor, Session and Class Optimal Laps updated."));
    EXPECT_EQ(SetMinimumSectionTime(fastest, 1, 3, dialogs, {}), QString());

    LiveSessionInfo.TicksPerMs = 10;
    SectionDefaults.setLength(SectionCount);
    SectionDefaults[S1].Section = QStringLiteral("S1");
    SectionDefaults[S1].SectionTime = 150000;
    const int s1 = grid.findTitle(QStringLiteral("S1"));
    int refreshed = 0;
    dialogs.queueInput(QStringLiteral("12.5"));
    SetMinimumSectionTime(fastest, s1, 1, dialogs, [&] { ++refreshed; });
    EXPECT_EQ(SectionDefaults[S1].SectionTime, 125000);
    EXPECT_EQ(refreshed, 1);
    ASSERT_FALSE(dialogs.questions().isEmpty());
    EXPECT_EQ(dialogs.questions().last().title, QStringLiteral("Set Section Minimum Time for:S1"));
    EXPECT_EQ(dialogs.questions().last().text, QStringLiteral("Minimum Section Time for S1"));
    EXPECT_EQ(dialogs.questions().last().defaultText, QStringLiteral("15.000"));

    dialogs.queueInput(std::nullopt);
    SetMinimumSectionTime(fastest, s1, 1, dialogs, [&] { ++refreshed; });
    dialogs.queueInput(QStringLiteral("abc"));
    SetMinimumSectionTime(fastest, s1, 1, dialogs, [&] { ++refreshed; });
    EXPECT_EQ(SectionDefaults[S1].SectionTime, 125000);
    EXPECT_EQ(refreshed, 1);
}

// The two-class race decoded into the model, car 5 (second in GTD) the team car, "Exclude Other Classes" on.
class BestSplitsClassRaceTest : public LiveSectionsFixture
{
protected:
    void SetUp() override
    {
        LiveSectionsFixture::SetUp();
        TwoClassRace::run();
        TeamCar = TwoClassRace::car("5");
        options.excludeOtherClassesGlobal = true;
        ResetLiveSectionColumns(grid, inputs());
    }
};

// The best lap row is the GTD leader's, car 9, not car 3's, the car entered first.
TEST_F(BestSplitsClassRaceTest, Issue139TheBestLapIsTheClassLeaders)
{
    GridModel fastest;
    SetupFastestSplitsColumns(fastest, grid, Track, options, TeamCar.Driver);
    LiveSectionsContext c = context();
    UpdateFastestSplits(fastest, LiveColumns(grid), c);
    const auto bestLap = [&](const char *title) {
        return fastest.cell(grid.findTitle(QString::fromLatin1(title)), 4).toStdString();
    };
    EXPECT_EQ(bestLap("Nr"), "9");
    EXPECT_EQ(bestLap("Name"), "Driver 9");
    EXPECT_EQ(bestLap("FastTime"), "120.000");
}
