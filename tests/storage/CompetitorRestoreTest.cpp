/*
 * Checks what a restore from the session database puts into the live car model: names, standings,
 * gap texts, the fast lap, lap counts and stints. A test writes its rows through the helpers of
 * the base fixture, calls restore() and then looks the car up again by its number. Values that
 * shape the result, such as Decimals, ResultsDigits and TrackLength, are globals and have to be
 * set before restore() runs. Bad rows are part of the contract too: they cost a car its standings,
 * while the car itself stays in the list.
 */
#include "RestoreFixture.h"

#include "platform/FormatSettings.h"
#include "session/Classes.h"
#include "session/CompetitorInfo.h"

#include <QSqlQuery>

namespace {

// The base fixture goes up first and comes down last, so the session row and the number format set
// here live entirely inside its lifetime.
class CompetitorRestore : public RestoreTest
{
protected:
    void SetUp() override
    {
        RestoreTest::SetUp();
        sessionInfo(QStringLiteral("R1"), 1.0);
        // The gap texts are compared as literals such as "2.500", so the separator is fixed to a
        // point instead of being left to the locale of the machine.
        FormatSettings::setDecimalSeparator(u'.');
    }
    void TearDown() override
    {
        // The separator is set outside the fixture object and would otherwise carry over into
        // later tests in the same process.
        FormatSettings::resetToSystem();
        RestoreTest::TearDown();
    }
};

TEST_F(CompetitorRestore, NamesComeFromTheFullNameTheNameColumnsAndTheShortName)
{
    // The full name is cut after its first space and the space stays with the first name: "Mary
    // Ann Smith" gives "Mary " and "Ann Smith". A name column replaces just its own half (car 2),
    // and a full name without a space becomes the last name (car 3). The short name stands in as
    // last name when there is no other name; with a first name present, as for car 5, the last
    // name stays empty.
    const struct
    {
        const char *number;
        RowValues columns;
        const char *first;
        const char *last;
    } cases[] = {
        {"1", {{QStringLiteral("FullName"), QStringLiteral("Mary Ann Smith")}}, "Mary ", "Ann Smith"},
        {"2", {{QStringLiteral("FullName"), QStringLiteral("Mary Ann Smith")}, {QStringLiteral("LastName"), "Jones"}},
         "Mary ", "Jones"},
        {"3", {{QStringLiteral("FullName"), QStringLiteral("Prost")}}, "", "Prost"},
        {"4", {{QStringLiteral("ShortName"), QStringLiteral("SMI")}}, "", "SMI"},
        {"5", {{QStringLiteral("ShortName"), QStringLiteral("SMI")}, {QStringLiteral("FirstName"), "Al"}}, "Al", ""},
    };
    // The cars share one restore, which is why the cases need different numbers; the number is
    // also what a failed expectation prints.
    for (const auto &c : cases)
        competitor(QString::fromLatin1(c.number), c.columns);
    restore();
    for (const auto &c : cases) {
        const TCompetitorInfo &info = car(QString::fromLatin1(c.number));
        EXPECT_EQ(info.FirstName, QLatin1String(c.first)) << c.number;
        EXPECT_EQ(info.LastName, QLatin1String(c.last)) << c.number;
    }
}

TEST_F(CompetitorRestore, EntryAndStandingsFillTheCar)
{
    // With three digits a gap of 2500 ms reads "2.500". The track length of 1.5 and the lap of
    // 60000 ms give the speed checked below: 1.5 / 60 * 3600 = 90.
    LiveSessionInfo.Decimals = 3;
    LiveSessionInfo.TrackLength = 1.5;
    ResultsDigits = 3;
    // Entry and standings disagree on purpose: StartPosition is 4 here and 9 in the standings, and
    // PrevBestTime is 61000 against a FastTime of 59000. The different numbers show which row ends
    // up in which field.
    competitor(QStringLiteral("7"), {{QStringLiteral("Class"), QStringLiteral("GT")},
                                     {QStringLiteral("ClassNr"), 2},
                                     {QStringLiteral("Engine"), QStringLiteral("V8")},
                                     {QStringLiteral("StartPosition"), 4},
                                     {QStringLiteral("PrevBestTime"), 61000}});
    standings(QStringLiteral("7"), 2,
              {{QStringLiteral("Laps"), 3},        {QStringLiteral("ElapsedTime"), 190000},
               {QStringLiteral("TrackStatus"), "Y"}, {QStringLiteral("LapTime"), 60000},
               {QStringLiteral("FastTime"), 59000}, {QStringLiteral("LapsBLeader"), 1},
               {QStringLiteral("TimeBLeader"), 12345}, {QStringLiteral("TimeBPrec"), 2500},
               {QStringLiteral("QStatus"), 113},    {QStringLiteral("L2Time"), 58000},
               {QStringLiteral("StartPosition"), 9}});
    restore();
    const TCompetitorInfo &c = car(QStringLiteral("7"));
    EXPECT_EQ(c.ClassNr, 2);
    // The class number is used directly as an index into ClassLeaders, so class 2 needs at least
    // three elements. The assertion stops the test before the next line could read past the end.
    ASSERT_GE(ClassLeaders.size(), 3);
    EXPECT_EQ(ClassLeaders[2].Class, QStringLiteral("GT"));
    EXPECT_EQ(c.CarDescription, QStringLiteral("V8"));
    // The car's rank of 2 is its index in ResultsOrder, and the value stored there matches its 3
    // laps.
    EXPECT_EQ(ResultsOrder[2].Index, FindCompetitorIndex(QStringLiteral("7")));
    EXPECT_EQ(ResultsOrder[2].Value, 3);
    EXPECT_EQ(c.StartPosition, 9);
    EXPECT_EQ(c.BestPosition, 4) << "best and worst position start from the entry's grid slot";
    // The smaller of 61000 and 59000 wins. The qualifying time of 58000 is faster still, but does
    // not count towards this best.
    EXPECT_EQ(c.OverallBestTime, 59000);
    // Both a lap gap of 1 and a time gap of 12345 are stored; in this session the lap gap decides
    // the text.
    EXPECT_EQ(c.GapToLeader, QStringLiteral("1 L"));
    EXPECT_EQ(c.GapToPrevious, QStringLiteral("2.500"));
    // Code 113 has no text of its own and falls back to UNKNOWN, unlike code 101 in the next test.
    EXPECT_EQ(c.QStatus, QStringLiteral("UNKNOWN"));
    ASSERT_EQ(c.QualifyingLaps.size(), 5);
    // The digit in the column name is the index in the list: L2Time lands in element 2 of 5.
    EXPECT_EQ(c.QualifyingLaps[2].LapTime, 58000);
    EXPECT_DOUBLE_EQ(c.LapSpeed, 1.5 / 60.0 * 3600);
    // The session clock and flag come from the car's standings row: 190000 ms become 190.0
    // seconds, and its TrackStatus becomes that of the session.
    EXPECT_DOUBLE_EQ(LiveSessionInfo.ElapsedSeconds, 190.0);
    EXPECT_EQ(LiveSessionInfo.TrackStatus, QStringLiteral("Y"));
}

TEST_F(CompetitorRestore, GapTextsSpeedsAndStatusFollowTheSession)
{
    LiveSessionInfo.Decimals = 3;
    ResultsDigits = 3;
    // This session is stored beside the R1 that SetUp wrote. Car 7 has rows under P1 alone, so the
    // expectations below hold only if the restore picks P1.
    add(u"SessionInfo", {{QStringLiteral("SessionCode"), QStringLiteral("P1")},
                         {QStringLiteral("StartDateTime"), 2.0},
                         {QStringLiteral("RunType"), QStringLiteral("P")},
                         {QStringLiteral("TrackLength"), 0.0}});
    add(u"Competitors", {{QStringLiteral("SessionCode"), QStringLiteral("P1")}, {QStringLiteral("Number"), "7"},
                         {QStringLiteral("TransponderID"), 7}});
    add(u"Session", {{QStringLiteral("SessionCode"), QStringLiteral("P1")}, {QStringLiteral("Number"), "7"},
                     {QStringLiteral("TransponderID"), 7}, {QStringLiteral("Rank"), 1},
                     {QStringLiteral("LapsBLeader"), 1}, {QStringLiteral("TimeBLeader"), 12345},
                     {QStringLiteral("LapTime"), 60000}, {QStringLiteral("FastTime"), 59000},
                     {QStringLiteral("QStatus"), 101}});
    restore();
    const TCompetitorInfo &c = car(QStringLiteral("7"));
    // The stored gaps are the same as in the race test, 1 lap and 12345 ms, but here the run type
    // is P and the time is shown.
    EXPECT_EQ(c.GapToLeader, QStringLiteral("12.345")) << "outside a race the time gap is shown";
    // Lap times are present, yet a track length of zero gives no speed, so both speeds stay at
    // 0.0.
    EXPECT_EQ(c.LapSpeed, 0.0);
    EXPECT_EQ(c.FastSpeed, 0.0);
    EXPECT_EQ(c.QStatus, QStringLiteral("Qualified - Pole Day"));
}

TEST_F(CompetitorRestore, TheFastLapsSectionsAreThereAfterTheCarsAreReadAndItsCrossingsAfterTheRestore)
{
    competitor(QStringLiteral("7"));
    // FastLap names lap 12 as the one to read early. The rows of lap 11 below are decoys, which
    // must not end up in the fast lap.
    standings(QStringLiteral("7"), 1, {{QStringLiteral("Laps"), 14}, {QStringLiteral("FastLap"), 12}});
    sectionTime(QStringLiteral("7"), 12, QStringLiteral("S2"), 31000);
    sectionTime(QStringLiteral("7"), 11, QStringLiteral("S1"), 29000);
    crossing(QStringLiteral("7"), 12, QStringLiteral("I1"), {{QStringLiteral("ElapsedTime"), 750000}});
    crossing(QStringLiteral("7"), 11, QStringLiteral("I1"), {{QStringLiteral("ElapsedTime"), 690000}});
    // The second text opens the section phase: until then only the fast lap's rows can have been read.
    TLapTimes fastLap;
    qsizetype lapsAfterCars = 0;
    // The callback runs in the middle of restore(), so it copies the lap instead of keeping a
    // reference: the restore goes on changing the car afterwards. It captures locals of this test
    // and must not be called once the test has returned.
    m_progress.onShow = [&](int shown) {
        if (shown == 2) {
            fastLap = car(QStringLiteral("7")).FastLapTimes;
            lapsAfterCars = car(QStringLiteral("7")).LapList.size();
        }
    };
    restore();
    // Lap 12 makes the list 12 + 10 = 22 elements long.
    EXPECT_EQ(lapsAfterCars, 22) << "the one-lap read makes room for its lap + 10";
    ASSERT_EQ(fastLap.Sections.size(), 3);
    EXPECT_EQ(fastLap.Sections[1].SectionTime, 31000);
    // S1 was timed in lap 11 alone, so its slot in the fast lap stays zero instead of taking the
    // 29000.
    EXPECT_EQ(fastLap.Sections[0].SectionTime, 0);
    // The crossings come with the car's other crossings: the restored fast lap holds its own.
    const TLapTimes &restored = car(QStringLiteral("7")).FastLapTimes;
    ASSERT_EQ(restored.Crossings.size(), 3);
    EXPECT_EQ(restored.Crossings[1].ElapsedTime, 750000);
    EXPECT_EQ(restored.Sections[1].SectionTime, 31000);
}

TEST_F(CompetitorRestore, APositionOutsideTheOrderListsSkipsOnlyThatCarsStandings)
{
    competitor(QStringLiteral("7"), {{QStringLiteral("TeamName"), QStringLiteral("Blue")}});
    competitor(QStringLiteral("8"), {{QStringLiteral("ClassNr"), 5000}, {QStringLiteral("Class"), "LMP"}});
    competitor(QStringLiteral("9"));
    // The bad positions differ in kind: a negative rank for car 7, a class number of 5000 from the
    // entry of car 8, and a qualifying rank of 20000 for car 9.
    standings(QStringLiteral("7"), -1, {{QStringLiteral("Laps"), 3}});
    standings(QStringLiteral("8"), 2, {{QStringLiteral("Laps"), 3}});
    standings(QStringLiteral("9"), 1, {{QStringLiteral("Laps"), 3}, {QStringLiteral("QRank"), 20000}});
    restore();
    // A bad position must not remove the car: the three entries are still there, and car 7 keeps
    // the team name from its entry row.
    ASSERT_EQ(LiveCompetitors.size(), 3);
    EXPECT_EQ(car(QStringLiteral("7")).TeamName, QStringLiteral("Blue"));
    EXPECT_EQ(car(QStringLiteral("7")).Laps, 0);
    EXPECT_EQ(car(QStringLiteral("8")).Laps, 0);
    EXPECT_EQ(car(QStringLiteral("8")).ClassNr, FindClass(QStringLiteral("LMP"), false)) << "found by its name instead";
    // The limits on the list sizes show that 5000 and 20000 were rejected before they could be
    // used to grow the lists.
    EXPECT_LT(ClassLeaders.size(), 100);
    // For car 9 just the qualifying position is dropped; its rank is usable and its laps are
    // taken.
    EXPECT_EQ(car(QStringLiteral("9")).Laps, 3);
    EXPECT_EQ(car(QStringLiteral("9")).QualifyingPosition, 0);
    EXPECT_LT(QualifyingOrder.size(), 100);
    EXPECT_EQ(LogFile().recentLines().filter(QStringLiteral("standings are skipped")).size(), 3);
}

// A lap count outside what the feed accepts would index and walk the car's lap list at every later message:
// like a position out of range it skips that car's standings. Cars the model held before, whatever their
// lap counts, are summed for the progress without overflow.
TEST_F(CompetitorRestore, Issue129LapCountsOutsideTheFeedsRangeSkipTheStandings)
{
    for (const char *number : {"7", "8", "9"})
        competitor(QString::fromLatin1(number));
    // The values lie on both sides of the accepted range: -5 is below it, 2000000000 above it, and
    // 10000 is still accepted.
    standings(QStringLiteral("7"), 1, {{QStringLiteral("Laps"), -5}});
    standings(QStringLiteral("8"), 2, {{QStringLiteral("Laps"), 2000000000}});
    standings(QStringLiteral("9"), 3, {{QStringLiteral("Laps"), 10000}});
    // Two cars are needed for the overflow case: together they hold 2 * 2147483647 = 4294967294
    // laps, which no longer fits a 32-bit sum.
    for (const char *number : {"50", "51"}) {
        LiveCompetitors.append(NewCompetitorInfo(QString::fromLatin1(number), -1, -1, 0));
        LiveCompetitors.last().Laps = std::numeric_limits<int32_t>::max();
    }
    restore();
    EXPECT_EQ(car(QStringLiteral("7")).Laps, 0);
    // The rank stays zero together with the laps, so the row is skipped as a whole and not merely
    // cleared of its lap count.
    EXPECT_EQ(car(QStringLiteral("7")).Rank, 0);
    EXPECT_EQ(car(QStringLiteral("8")).Laps, 0);
    EXPECT_EQ(car(QStringLiteral("9")).Laps, 10000);
    EXPECT_EQ(car(QStringLiteral("9")).Rank, 3);
    EXPECT_EQ(LogFile().recentLines().filter(QStringLiteral("has Laps")).size(), 2);
}

TEST_F(CompetitorRestore, StintsOfThisSessionReplaceTheCarsList)
{
    competitor(QStringLiteral("7"));
    competitor(QStringLiteral("8"));
    // The later stint is written first, so the order expected below has to come from StartLap and
    // not from the order of the rows. It also ends before it starts, 400 against 500, and such a
    // stint gets a time of 0 instead of -100.
    add(u"Stints", keyed(QStringLiteral("7"), {{QStringLiteral("StartLap"), 20}, {QStringLiteral("StartTime"), 500},
                                               {QStringLiteral("EndTime"), 400}, {QStringLiteral("DriverName"), "B"}}));
    add(u"Stints", keyed(QStringLiteral("7"), {{QStringLiteral("StartLap"), 1}, {QStringLiteral("StartTime"), 100},
                                               {QStringLiteral("EndTime"), 400}, {QStringLiteral("EndRank"), 3},
                                               {QStringLiteral("DriverName"), "A"}}));
    // This row has the same car number but belongs to session Q1; if it were read, car 7 would
    // have three stints.
    add(u"Stints", {{QStringLiteral("SessionCode"), QStringLiteral("Q1")}, {QStringLiteral("Number"), "7"},
                    {QStringLiteral("StartLap"), 5}});
    TStint kept;
    kept.DriverName = QStringLiteral("earlier");
    // Car 8 is already in the model with a stint and has no stint rows in the session. The restore
    // has to empty its list, not just leave it alone for lack of rows.
    LiveCompetitors.append(NewCompetitorInfo(QStringLiteral("8"), 8, -1, -1));
    LiveCompetitors.last().Stints = {kept};
    restore();
    const DynArray<TStint> &stints = car(QStringLiteral("7")).Stints;
    ASSERT_EQ(stints.size(), 2);
    EXPECT_EQ(stints[0].DriverName, QStringLiteral("A"));
    // The time is worked out from the two stored times: 400 - 100 = 300.
    EXPECT_EQ(stints[0].StintTime, 300);
    EXPECT_EQ(stints[0].EndRank, 3);
    EXPECT_EQ(stints[1].DriverName, QStringLiteral("B"));
    EXPECT_EQ(stints[1].StintTime, 0);
    EXPECT_TRUE(car(QStringLiteral("8")).Stints.isEmpty()) << "nothing of the session held before stays";
}

TEST_F(CompetitorRestore, StintsOfAnOlderFileWithoutTheRankAndTimeOfDayColumns)
{
    // The table is cut down by plain SQL to look like one from a file that lacks these columns.
    QSqlQuery drop(m_database->connection().database());
    for (const char *column : {"StartTOD", "EndTOD", "StartRank", "EndRank"})
        ASSERT_TRUE(drop.exec(QStringLiteral("ALTER TABLE Stints DROP COLUMN %1").arg(QLatin1String(column))));
    // Closing and opening again makes the table's fields be read from the changed file. The
    // hasField check confirms that the column is really gone before the restore is tried.
    m_database->close();
    ASSERT_TRUE(m_database->OpenSessionDatabase(QStringLiteral("my_race.abs"), false));
    ASSERT_FALSE(m_database->table(u"Stints").hasField(u"EndRank"));
    competitor(QStringLiteral("7"));
    // EndRank is still passed although the column no longer exists. The row has to be stored
    // without it, and the stint then reads a rank of 0.
    add(u"Stints", keyed(QStringLiteral("7"), {{QStringLiteral("StartLap"), 1}, {QStringLiteral("DriverName"), "A"},
                                               {QStringLiteral("EndRank"), 3}}));
    restore();
    ASSERT_EQ(car(QStringLiteral("7")).Stints.size(), 1);
    EXPECT_EQ(car(QStringLiteral("7")).Stints[0].DriverName, QStringLiteral("A"));
    EXPECT_EQ(car(QStringLiteral("7")).Stints[0].EndRank, 0);
}

} // namespace
