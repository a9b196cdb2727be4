/*
 * Feeds $F flag messages through process() and checks what they leave in the session's flag and
 * totals, in the FlagPeriods list and in the FlagTimes rows of the database. The fixture starts as
 * a race under green at 600 s, so a message's flag either continues that state or changes it.
 * Tests move session.ElapsedSeconds by hand between messages, because period starts, durations and
 * running totals depend on it.
 */
#include "SessionFeedFixture.h"

namespace {

class FlagMessage : public SessionFeedTest
{
protected:
    // The base set-up has to run first, as the values here are laid over the state it prepares.
    // ElapsedSeconds and ElapsedText describe the same moment, and the crossing status text is
    // later built from the two texts.
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        session.RunType = QStringLiteral("R");
        session.SessionCode = QStringLiteral("R1");
        session.TrackStatus = QStringLiteral("G");
        session.ElapsedSeconds = 600.0;
        session.ElapsedText = QStringLiteral("10:00");
        session.TimeOfDayText = QStringLiteral("14:05:30");
    }
};

TEST_F(FlagMessage, HandCheckedCautionAndItsUpdate)
{
    LiveCompetitors.setLength(1);
    LiveCompetitors[0].CrossingLap = 12;
    ResultsOrder.setLength(2);
    // Entry 1 of the order points at competitor 0, which is how the period gets its LeaderLap of
    // 12 from that car's CrossingLap.
    ResultsOrder[1].Index = 0;
    // Green 540 s over 11 laps, yellow 60 s over 1 lap, no red, 1 caution, leader 7, 3 lead changes.
    EXPECT_EQ(process(feed("$F|N|2B|R1|Y||83D60|B|EA60|1|0|1|7|3|145.5")).code(), 0);
    EXPECT_EQ(crossingStatusText, ">YELLOW Flag at: 10:00 (14:05:30) ");
    EXPECT_EQ(session.TrackStatus, "Y");
    EXPECT_EQ(session.FlagStatus, "G");
    EXPECT_EQ(session.PitStatus, u'C');
    EXPECT_DOUBLE_EQ(session.FlagStartSeconds, 600.0);
    // The totals arrive as hexadecimal milliseconds: 83D60 is 540000, so 540 s, and EA60 is 60000,
    // so 60 s. The lap count B is 11.
    EXPECT_DOUBLE_EQ(session.GreenSeconds, 540.0);
    EXPECT_DOUBLE_EQ(session.YellowSeconds, 60.0); // the running yellow part is 0 so far
    EXPECT_EQ(session.GreenLaps, 11);
    EXPECT_EQ(session.NumYellows, 1);
    EXPECT_EQ(session.LeadChanges, 3);
    EXPECT_DOUBLE_EQ(session.AverageSpeed, 145.5);
    ASSERT_EQ(FlagPeriods.size(), 1);
    const TFlagInfo &period = FlagPeriods[0];
    EXPECT_EQ(period.IDX, 0x2B);
    EXPECT_EQ(period.TrackStatus, "Y");
    EXPECT_EQ(period.Leader, "7");
    EXPECT_EQ(period.LeaderLap, 12);
    EXPECT_EQ(period.GreenTime, 540000);
    EXPECT_EQ(period.YellowTime, 60000);
    EXPECT_EQ(period.GreenLaps, 11);
    EXPECT_EQ(period.YellowLaps, 1);

    // The second message repeats yellow 30 s later, so it updates the open period and its row
    // instead of adding new ones. The period takes over the newer message index 2C.
    session.ElapsedSeconds = 630.0;
    process(feed("$F|N|2C|R1|Y||83D60|B|EA60|2|0|1|7|3|140"));
    ASSERT_EQ(FlagPeriods.size(), 1);
    EXPECT_EQ(FlagPeriods[0].IDX, 0x2C);
    EXPECT_DOUBLE_EQ(session.YellowSeconds, 30.0); // 60 s less the 30 s the yellow has run
    const QList<DbRow> flagRows = rows(u"FlagTimes");
    ASSERT_EQ(flagRows.size(), 1);
    const DbRow &row = flagRows[0];
    EXPECT_EQ(row.value(u"SessionCode"), "R1");
    EXPECT_EQ(row.value(u"TrackStatus"), "Y");
    EXPECT_EQ(row.value(u"Leader"), "7");
    EXPECT_EQ(row.value(u"LeaderLap").toInt(), 12);
    EXPECT_EQ(row.value(u"GreenTime").toInt(), 540000);
    // The row holds the total without the running yellow: 60000 ms less the 30000 ms since the
    // flag came out at 600 s.
    EXPECT_EQ(row.value(u"YellowTime").toInt(), 30000);
    EXPECT_EQ(row.value(u"YellowLaps").toInt(), 2);
    EXPECT_DOUBLE_EQ(row.value(u"AverageSpeed").toDouble(), 140.0);
    EXPECT_DOUBLE_EQ(row.value(u"Duration").toDouble(), 30.0);
    EXPECT_TRUE(row.value(u"TOD").isNull());
}

// Each period opens at the session's elapsed time when its message arrives (the heartbeat's clock, or a
// later crossing of the running session), and keeps one FlagTimes row that its later messages update, also
// before the session has a code.
TEST_F(FlagMessage, Issue129PeriodsStartAtTheirMessagesAndKeepOneRowWithoutASessionCode)
{
    session.SessionCode.clear();
    process(feed("$F|N|1|R1|G||0|0|0|0|0"));
    session.ElapsedSeconds = 629.0;
    Track.TimeLines.setLength(3);
    // The second period starts at the latest plausible moment. The heartbeat says 629 s, so the
    // crossing at 628 s is too old to matter, the one at 630 s moves the start forward, and the
    // one at 9000 s is ignored.
    Track.TimeLines[0].LastElapsedTime = 628000;
    Track.TimeLines[1].LastElapsedTime = 630000;  // the leader's crossing, after the last heartbeat
    Track.TimeLines[2].LastElapsedTime = 9000000; // left from an earlier session clock
    process(feed("$F|N|2|R1|Y||0|0|0|0|0"));
    session.ElapsedSeconds = 650.0;
    process(feed("$F|N|3|R1|Y||0|0|0|1|0"));
    ASSERT_EQ(FlagPeriods.size(), 2);
    EXPECT_EQ(FlagPeriods[0].ElapsedTime, 600000);
    EXPECT_EQ(FlagPeriods[1].ElapsedTime, 630000);
    const QList<DbRow> flagRows = rows(u"FlagTimes");
    ASSERT_EQ(flagRows.size(), 2);
    EXPECT_EQ(flagRows[1].value(u"ElapsedTime").toInt(), 630000);
    EXPECT_EQ(flagRows[1].value(u"YellowLaps").toInt(), 1);
    EXPECT_DOUBLE_EQ(flagRows[1].value(u"Duration").toDouble(), 20.0); // from its start at 630 s (issue 139)
    EXPECT_DOUBLE_EQ(flagRows[0].value(u"Duration").toDouble(), 30.0); // until the next one began
}

TEST_F(FlagMessage, RepeatedModeChangesNothing)
{
    // The same fields as in the hand-checked caution, but with mode R in place of N, so the flag,
    // the periods and the rows must all stay as they were.
    process(feed("$F|R|2B|R1|Y||83D60|B|EA60|1|0|1|7|3|145.5"));
    EXPECT_EQ(session.TrackStatus, "G");
    EXPECT_TRUE(FlagPeriods.isEmpty());
    EXPECT_TRUE(rows(u"FlagTimes").isEmpty());
}

TEST_F(FlagMessage, TotalsInTenthsOfAMillisecond)
{
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    session.FlagStartSeconds = 600.0; // the green period starts now
    // 124F80 is 1200000, which at 10000 ticks per second gives 120 s for the session, while the
    // period keeps the raw ticks. Nothing is taken off for running green, since the start equals
    // the elapsed 600 s.
    process(feed("$F|N|1|R1|G||124F80|3|0|0|0"));
    EXPECT_DOUBLE_EQ(session.GreenSeconds, 120.0);
    EXPECT_EQ(FlagPeriods[0].GreenTime, 1200000); // ticks
}

TEST_F(FlagMessage, LeavingRedWithoutTotalsAddsTheRedPeriod)
{
    session.TrackStatus = QStringLiteral("R");
    session.FlagStartSeconds = 500.0;
    session.RedSeconds = 40.0;
    // The message ends after its flag and brings no totals, so the red time is worked out from the
    // clock: 40 s so far plus 600 - 500 = 100 s gives 140 s.
    process(feed("$F|N|1|R1|G"));
    EXPECT_DOUBLE_EQ(session.RedSeconds, 140.0);
    EXPECT_EQ(session.TrackStatus, "G");
    EXPECT_EQ(FlagPeriods.last().TrackStatus, "G");
}

TEST_F(FlagMessage, UnknownLetterKeepsTheFlagAndUpdatesTheLastPeriod)
{
    process(feed("$F|N|1|R1|G||0|0|0|0|0"));
    // Q is not a known flag, so no period is opened for it, yet the message's green laps and index
    // still go into the last one.
    process(feed("$F|N|2|R1|Q||0|5|0|0|0"));
    ASSERT_EQ(FlagPeriods.size(), 1);
    EXPECT_EQ(FlagPeriods[0].TrackStatus, "G");
    EXPECT_EQ(FlagPeriods[0].GreenLaps, 5);
    EXPECT_EQ(FlagPeriods[0].IDX, 2);
    EXPECT_EQ(rows(u"FlagTimes").size(), 1);
}

TEST_F(FlagMessage, WithoutAFlagStateNoChangeIsMadeButThePeriodIsKept)
{
    // With no flag to change from, the session's flag stays empty, but the period list still
    // records the yellow from the message.
    session.TrackStatus.clear();
    process(feed("$F|N|1|R1|Y||0|0|0|0|0"));
    EXPECT_TRUE(session.TrackStatus.isEmpty());
    ASSERT_EQ(FlagPeriods.size(), 1);
    EXPECT_EQ(FlagPeriods[0].TrackStatus, "Y");
}

TEST_F(FlagMessage, NoRowsWhileDatabaseWritingIsOff)
{
    // The switch holds back the database rows alone; the period in memory is still opened.
    WriteToDatabase = false;
    process(feed("$F|N|1|R1|Y||0|0|0|0|0"));
    EXPECT_EQ(FlagPeriods.size(), 1);
    EXPECT_TRUE(rows(u"FlagTimes").isEmpty());
}

} // namespace
