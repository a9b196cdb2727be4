/*
 * Tests the routines that work on stored line crossings: counting passes, saving laps to the log
 * table, stamping flags by period, and finding the leader's lap and the gap for each lap. A test
 * prepares the car's laps in memory, the rows in LineCrossingLog, or both, since some routines
 * read or change the two together. After the call it compares the model and the table, often with
 * a row of another session or an unused slot that has to stay as it was.
 */
#include "CrossingFixture.h"

#include "session/CrossingLogSave.h"
#include "session/FlagStamps.h"
#include "session/LapEdits.h"
#include "session/Passes.h"
#include "platform/FormatSettings.h"

namespace {

class CrossingLog : public CrossingTest
{
protected:
    // The row goes straight into the table and leaves the car's lap list alone, so a test can give
    // log and model different contents. The defaults are a green crossing in lap 4 of the live
    // session.
    void logRow(const QString &number, const QString &line, int64_t elapsed, int lap = 4,
                const QString &flag = QStringLiteral("G"), const QString &session = QStringLiteral("R1"))
    {
        m_db->table(u"LineCrossingLog")
            .insert({{QStringLiteral("SessionCode"), session},
                     {QStringLiteral("Number"), number},
                     {QStringLiteral("TimeLine"), line},
                     {QStringLiteral("ElapsedTime"), qint64(elapsed)},
                     {QStringLiteral("Lap"), lap},
                     {QStringLiteral("TrackStatus"), flag}});
    }
    // Lap numbers are used as indexes, so element 0 exists as well and the list is one longer than
    // the lap count. Laps itself stays 0 from addCar; a test that needs completed laps sets it.
    TCompetitorInfo &carWithLaps(const QString &number, int laps)
    {
        TCompetitorInfo &car = addCar(number);
        car.LapList.setLength(laps + 1);
        car.CrossingLap = laps;
        // Passes are also counted per section, so the section slots must exist before a routine
        // indexes them.
        for (TLapTimes &lap : car.LapList)
            lap.Sections.setLength(Track.SectionList.size());
        return car;
    }
};

TEST_F(CrossingLog, PassesCountEachCarThatCrossedBothLinesInBetweenOnce)
{
    // The name has to be treated as a value when the log is searched. Taken for the column Lap, it
    // would match the wrong rows.
    TTimeLine lapLine; // a timeline whose label is a column name
    lapLine.Name = QStringLiteral("Lap");
    Track.TimeLines.append(lapLine);
    struct Case
    {
        QString prevLine;
        int32_t passes; // of car 7
    };
    // The same traffic is replayed with three different previous lines. Coming from the pit entry
    // PIN, nothing counts as a pass.
    const Case cases[] = {{QStringLiteral("SF"), 1}, {QStringLiteral("Lap"), 1}, {QStringLiteral("PIN"), 0}};
    for (const Case &c : cases) {
        // The counters in the laps add up, so each round starts with an empty log and new cars.
        m_db->table(u"LineCrossingLog").empty();
        LiveCompetitors.clear();
        TCompetitorInfo &passed = carWithLaps(QStringLiteral("5"), 5);
        // The slots are filled before further cars are added, while the reference is still good;
        // later on the cars are reached by index.
        passed.LapList[3].Crossings.setLength(Track.TimeLines.size());
        passed.LapList[3].Crossings[T1].ElapsedTime = 2000; // its own crossing of this line is in lap 3
        for (const char *number : {"7", "9", "11", "13"})
            carWithLaps(QString::fromLatin1(number), 5);
        logRow(QStringLiteral("5"), c.prevLine, 1000);
        logRow(QStringLiteral("5"), QStringLiteral("T1"), 2000);
        // Car 5 takes from 1000 to 2000 between the lines. Car 7 starts at 1100 and arrives at
        // 1900, so it was behind at the first line and ahead at the second: one pass.
        logRow(QStringLiteral("7"), c.prevLine, 1100);
        logRow(QStringLiteral("7"), QStringLiteral("T1"), 1900);
        logRow(QStringLiteral("9"), c.prevLine, 1200);
        logRow(QStringLiteral("9"), QStringLiteral("T1"), 1800, 4, QStringLiteral("Y")); // under yellow
        logRow(QStringLiteral("11"), c.prevLine, 1300);
        logRow(QStringLiteral("11"), c.prevLine, 1400); // twice over the previous line
        // This crossing is logged in lap 2, so the pass is credited to lap 2 of car 11 and not to
        // its current lap. The two rows for the previous line still make one pass.
        logRow(QStringLiteral("11"), QStringLiteral("T1"), 1700, 2);
        logRow(QStringLiteral("13"), c.prevLine, 900); // at the previous line before car 5
        logRow(QStringLiteral("13"), QStringLiteral("T1"), 1950);

        UpdatePasses(LiveCompetitors[0], 1000, c.prevLine, 2000, QStringLiteral("T1"));
        const TCompetitorInfo &car5 = LiveCompetitors[0];
        const TCompetitorInfo &car7 = LiveCompetitors[1];
        const TCompetitorInfo &car11 = LiveCompetitors[3];
        EXPECT_EQ(car7.LapList[4].Passes, c.passes) << c.prevLine.toStdString();
        EXPECT_EQ(car7.LapList[4].Sections[0].Passes, c.passes); // S1 ends at T1
        EXPECT_EQ(car7.LapList[4].Sections[1].Passes, 0);
        EXPECT_EQ(car11.LapList[2].Passes, c.passes);
        EXPECT_EQ(LiveCompetitors[2].LapList[4].Passes, 0);
        EXPECT_EQ(LiveCompetitors[4].LapList[4].Passes, 0);
        // Cars 7 and 11 count, which makes 2. Car 9 is left out for the yellow flag, and car 13
        // was already ahead at the previous line.
        EXPECT_EQ(car5.LapList[3].TimesPassed, 2 * c.passes);
        EXPECT_EQ(car5.LapList[3].Sections[0].TimesPassed, 2 * c.passes);
        // The current lap is 5, but the crossing at 2000 was found in lap 3, and that is where the
        // count goes.
        EXPECT_EQ(car5.LapList[5].TimesPassed, 0);
        for (const TLapTimes &lap : car5.LapList)
            EXPECT_EQ(lap.Passes, 0); // never itself
    }
}

TEST_F(CrossingLog, SavingWritesEachCrossingOnceAndSkipsUncrossedSlots)
{
    int calls = 0;
    const ProgressCallback count = [&calls](const QString &) {
        ++calls;
        return true;
    };
    EXPECT_TRUE(SaveLineCrossingsToDatabase(count));
    EXPECT_EQ(calls, 0); // no competitors: nothing, not even a caption

    TCompetitorInfo &car = addCar(QStringLiteral("5"));
    // SF is crossed at 1 s and T1 at 41 s; the crossing at 91 s below completes lap 1, which makes
    // it ready to be saved.
    lap(car, 1 * Second, 40 * Second); // SF and T1 crossed in lap 1; PIN, POUT and SFP not
    lap(car, 91 * Second, 40 * Second); // lap 2 is still running: not saved
    car.LapList[1].LeaderLap = 1;
    QStringList captions;
    // The callback is called once for the car, and the percentage counts the cars already done:
    // the first of one car shows 0.0%.
    EXPECT_TRUE(SaveLineCrossingsToDatabase([&captions](const QString &caption) {
        captions.append(caption);
        return true;
    }));
    // A second save of the same laps must not add rows again; the log still has 2 afterwards.
    EXPECT_TRUE(SaveLineCrossingsToDatabase());
    EXPECT_EQ(captions, QStringList{QStringLiteral("Saving Line Crossings for Car #5 (0.0%)")});
    const QList<DbRow> saved = rows(u"LineCrossingLog");
    ASSERT_EQ(saved.size(), 2);
    for (const DbRow &row : saved) {
        EXPECT_FALSE(row.value(u"TimeLine").toString().isEmpty());
        EXPECT_EQ(row.value(u"SessionCode").toString(), u"R1");
    }
    EXPECT_EQ(saved[0].value(u"LeaderLap").toInt(), 1);
    // A callback that returns false stops the save, and the caller sees that as a false result.
    EXPECT_FALSE(SaveLineCrossingsToDatabase([](const QString &) { return false; }));
}

TEST_F(CrossingLog, FlagPeriodsRestampLapsCrossingsAndTheLiveSessionsLogRows)
{
    // Green runs from 10 s and yellow from 100 s. A period lasts until the next one starts, and
    // its own start time already belongs to it.
    for (int64_t start : {10 * Second, 100 * Second}) {
        TFlagInfo period;
        period.ElapsedTime = int32_t(start);
        period.TrackStatus = start == 10 * Second ? QStringLiteral("G") : QStringLiteral("Y");
        FlagPeriods.append(period);
    }
    TCompetitorInfo &car = carWithLaps(QStringLiteral("5"), 3);
    car.Laps = 3;
    car.LapList[0].ElapsedTime = 5 * Second; // before the first period: keeps its flag
    car.LapList[0].TrackStatus = QStringLiteral("W");
    car.LapList[1].ElapsedTime = 100 * Second; // ends as the yellow starts
    car.LapList[1].Crossings.setLength(1);
    car.LapList[1].Crossings[0].ElapsedTime = 5 * Second; // before the first period: takes the first
    // 150 s lies in the yellow period, so this row changes from G to Y. The row of session Q1
    // below has the same time and has to keep its G.
    logRow(QStringLiteral("5"), QStringLiteral("SF"), 150 * Second);
    logRow(QStringLiteral("5"), QStringLiteral("SF"), 0);
    logRow(QStringLiteral("5"), QStringLiteral("SF"), 150 * Second, 4, QStringLiteral("G"), QStringLiteral("Q1"));

    // The second run shows that stamping is repeatable: applied to its own result, it changes
    // nothing more.
    for (int run = 0; run < 2; ++run) {
        ApplyFlagPeriods();
        EXPECT_EQ(car.LapList[0].TrackStatus, u"W");
        EXPECT_EQ(car.LapList[1].TrackStatus, u"Y");
        EXPECT_EQ(car.LapList[1].Crossings[0].TrackStatus, u"G");
        const QList<DbRow> log = rows(u"LineCrossingLog");
        EXPECT_EQ(log[0].value(u"TrackStatus").toString(), u"Y");
        EXPECT_EQ(log[1].value(u"TrackStatus").toString(), u"G"); // elapsed 0 keeps its flag
        EXPECT_EQ(log[2].value(u"TrackStatus").toString(), u"G"); // another session's row
    }
}

TEST_F(CrossingLog, LapFlagTableStampsLapsChartedCrossingsAndThisSessionsLogFromTwoCautions)
{
    const std::pair<int64_t, const char *> periods[] = {
        {10 * Second, "G"}, {100 * Second, "Y"}, {200 * Second, "G"}, {300 * Second, "Y"}};
    for (const auto &[start, flag] : periods) {
        TFlagInfo period;
        period.ElapsedTime = int32_t(start);
        period.TrackStatus = QString::fromLatin1(flag);
        FlagPeriods.append(period);
    }
    // One time from the middle of each period, so the expected flags alternate: 50 s is G, 150 s
    // is Y, 250 s is G and 350 s is Y.
    const int64_t times[] = {50 * Second, 150 * Second, 250 * Second, 350 * Second};
    const QString expected[] = {QStringLiteral("G"), QStringLiteral("Y"), QStringLiteral("G"),
                                QStringLiteral("Y")};
    TCompetitorInfo &car = carWithLaps(QStringLiteral("5"), 3);
    car.Laps = 3;
    LapDetails.setLength(1);
    TLineCrossings list;
    list.Crossings.setLength(5);
    // LastCrossing is the index of the last used element, not a count: 3 means four crossings.
    list.LastCrossing = 3; // the fifth element is spare capacity
    // The same four times go into the laps, the charted crossings and the log, so one list of
    // expected flags serves for the three places. The crossings and rows start with W, which makes
    // an unstamped one stand out.
    for (int k = 0; k < 4; ++k) {
        car.LapList[k].ElapsedTime = int32_t(times[k]);
        list.Crossings[k].ElapsedTime = times[k];
        list.Crossings[k].TrackStatus = QStringLiteral("W");
        logRow(QStringLiteral("5"), QStringLiteral("SF"), times[k], k, QStringLiteral("W"));
    }
    list.Crossings[4].TrackStatus = QStringLiteral("W");
    LapDetails[0].LineCrossings.append(list);
    // At 150 s this row would turn yellow if the session code were ignored.
    logRow(QStringLiteral("5"), QStringLiteral("SF"), 150 * Second, 1, QStringLiteral("W"),
           QStringLiteral("Q1"));

    BuildLapFlagTable();
    const QList<DbRow> log = rows(u"LineCrossingLog");
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(car.LapList[k].TrackStatus, expected[k]) << k;
        EXPECT_EQ(LapDetails[0].LineCrossings[0].Crossings[k].TrackStatus, expected[k]) << k;
        EXPECT_EQ(log[k].value(u"TrackStatus").toString(), expected[k]) << k;
    }
    EXPECT_EQ(LapDetails[0].LineCrossings[0].Crossings[4].TrackStatus, u"W");
    EXPECT_EQ(log[4].value(u"TrackStatus").toString(), u"W"); // another session's row
}

TEST_F(CrossingLog, LeaderLapsAndGapsFollowTheLapOrderTable)
{
    LiveSessionInfo.Decimals = 3;
    // 201 rows made ahead of the race, the leader on lap 12 (lap i at i x 100 s).
    LapOrderTable.setLength(201);
    for (int i = 0; i < 201; ++i) {
        LapOrderTable[i].setLength(3);
        // Element 1 of a row is the leader on that lap. The rows after lap 12 hold time 0 and must
        // not be taken for laps already run, or the leader's lap would come out far too high.
        LapOrderTable[i][1].ElapsedTime = i <= 12 ? int32_t(i * 100 * Second) : 0;
    }
    TCompetitorInfo &car = carWithLaps(QStringLiteral("5"), 12);
    car.Laps = 12;
    for (TLapTimes &lap : car.LapList)
        lap.Rank = 2;
    // The leader's lap is the last one finished by the time the car ends its own. At 501.234 s
    // that is lap 5, finished at 500 s, so the gap is 1.234. At 1300 s it is lap 12, so a car
    // ending lap 10 is 2 laps down.
    car.LapList[5].ElapsedTime = 500 * Second + 1234;  // on the lead lap
    car.LapList[6].ElapsedTime = 700 * Second + 10;    // the leader finished lap 7 first: one lap down
    car.LapList[10].ElapsedTime = 1300 * Second;       // behind the leader's last lap
    // For the leading car the leader's lap is its own, 11, and the old gap text has to be cleared.
    car.LapList[11].Rank = 1;
    car.LapList[11].GapToLeader = QStringLiteral("x");
    // No flag period is added in this test; the leader laps and gaps are worked out all the same.
    ApplyFlagPeriods();
    EXPECT_TRUE(LapsEdited); // completed laps changed: time cards write them again
    EXPECT_EQ(car.LapList[5].LeaderLap, 5);
    // This fixture does not fix the decimal separator, so the expected text is built with the
    // current one.
    EXPECT_EQ(car.LapList[5].GapToLeader, QStringLiteral("1") + FormatSettings::decimalSeparator() + u"234");
    EXPECT_EQ(car.LapList[6].LeaderLap, 7);
    EXPECT_EQ(car.LapList[6].GapToLeader, u"1L");
    EXPECT_EQ(car.LapList[10].LeaderLap, 12);
    EXPECT_EQ(car.LapList[10].GapToLeader, u"2L");
    EXPECT_EQ(car.LapList[11].LeaderLap, 11);
    EXPECT_TRUE(car.LapList[11].GapToLeader.isEmpty());
}

} // namespace
