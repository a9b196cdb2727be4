/*
 * Applies lines of a passings report to the live model and checks the crossing stored in the car's
 * lap, the pit stop count and the row written to LineCrossingLog. Each test builds its lines with
 * row, sends them through parse and apply, and compares car 5 with the log. The lap reported is
 * the number of laps already run, so everything is stored under the lap after it. Rows add up
 * within a test: later ones meet the laps, stops and crossings left by earlier ones.
 */
#include "interchange/csvimport/PassingRow.h"

#include "ImportFixture.h"

namespace {

class PassingRowTest : public ImportFixture
{
protected:
    // CarNumber,FirstName,LastName,TimelineName,PassingTime,ElapsedTime,Pit,Lap,LeaderLap,Flag,PassingTOD
    PassingRecord apply(const QString &line, int lineNumber = 1)
    {
        // Warnings can end up in the returned record or in m_target. A test that wants them all
        // has to look at both.
        const PassingRecord record = PassingRow::parse(line, lineNumber, LiveSessionInfo.TicksPerMs);
        PassingRow::apply(record, m_target);
        return record;
    }
    static QString row(const char *timeline, const char *pit, int lap, const char *flag = "Green",
                       const char *elapsed = "61.5")
    {
        // The first arg call fills markers 1 to 3; each later call fills the lowest one left, so
        // lap has to come before flag. The passing time 46861.5 is 13:01:01.5 in seconds since
        // midnight.
        return QStringLiteral("5,Kim,Ash,%1,46861.5,%2,%3,%4,4,%5,13:01:01.5")
            .arg(QLatin1String(timeline), QLatin1String(elapsed), QLatin1String(pit))
            .arg(lap)
            .arg(QLatin1String(flag));
    }
};

} // namespace

TEST_F(PassingRowTest, FillsTheCrossingOfTheLapAfterTheLapsRun)
{
    apply(row("T1", "False", 4));
    const TCompetitorInfo &c = car(QStringLiteral("5"));
    // Reported lap 4 is stored as lap 5, and as the list is indexed by lap it grows to 6 entries.
    // Crossings is indexed by timeline: T1 is number 1, so two entries are enough.
    ASSERT_EQ(c.LapList.size(), 6);
    ASSERT_EQ(c.LapList[5].Crossings.size(), 2);
    const TCrossingInfo &crossing = c.LapList[5].Crossings[1];
    EXPECT_EQ(crossing.ElapsedTime, 61500);
    EXPECT_EQ(crossing.TOD, 46861500);
    EXPECT_EQ(crossing.Lap, 5);
    EXPECT_EQ(crossing.TrackStatus, QStringLiteral("Green"));
    EXPECT_EQ(crossing.Number, QStringLiteral("5"));
    EXPECT_EQ(c.PitStops, 0);

    const QList<DbRow> log = rows(u"LineCrossingLog");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].value(u"SessionCode").toString(), QStringLiteral("R"));
    EXPECT_EQ(log[0].value(u"Number").toString(), QStringLiteral("5"));
    EXPECT_EQ(log[0].value(u"Driver").toString(), QStringLiteral("Kim Ash"));
    EXPECT_EQ(log[0].value(u"TimeLine").toString(), QStringLiteral("T1"));
    EXPECT_EQ(log[0].value(u"Source").toString(), QStringLiteral("A"));
    EXPECT_EQ(log[0].value(u"ElapsedTime").toLongLong(), 61500);
    EXPECT_EQ(log[0].value(u"TOD").toLongLong(), 46861500);
    EXPECT_EQ(log[0].value(u"Lap").toInt(), 5);
    EXPECT_EQ(log[0].value(u"CrossingStatus").toString(), QStringLiteral("T"));
}

TEST_F(PassingRowTest, PitCrossingsCountOneStopPerLapAndTheControlLineMarksTheLapTimed)
{
    apply(row("PI", "True", 4));
    apply(row("PO", "True", 4));
    TCompetitorInfo &c = car(QStringLiteral("5"));
    // Pit in and pit out fall on the same lap 5 and count once.
    EXPECT_EQ(c.PitStops, 1);
    EXPECT_EQ(c.LastPitLap, 5);
    EXPECT_EQ(c.LapList[5].LapStatus, QStringLiteral("P"));

    apply(row("PI", "True", 5));
    EXPECT_EQ(c.PitStops, 2);
    EXPECT_EQ(c.LastPitLap, 6);

    apply(row("SF", "True", 5));
    EXPECT_EQ(c.LapList[6].LapStatus, QStringLiteral("T"));
    EXPECT_EQ(c.PitStops, 2); // lap 6 already counted
    // A control line crossing with the pit flag also counts a stop if its lap has none yet, here
    // lap 8, though the lap itself is marked timed.
    apply(row("SF", "True", 7));
    EXPECT_EQ(c.LapList[8].LapStatus, QStringLiteral("T"));
    EXPECT_EQ(c.PitStops, 3);
}

TEST_F(PassingRowTest, FlagRuleAndCrossingStatusOfEachLogRow)
{
    struct Case
    {
        const char *timeline;
        const char *flag;
        const char *status;
        const char *trackStatus;
    };
    // PostSession becomes C and Checker becomes K; other flags are logged by their first letter.
    // The crossing status follows the timeline: P at PI, PO and SFP, T elsewhere, even though the
    // pit field is False in all rows.
    const Case cases[] = {
        {"PI", "PostSession", "P", "C"}, {"PO", "Checker", "P", "K"},
        {"SFP", "Green", "P", "G"}, // the column holds one letter
        {"SF", "Yellow", "T", "Y"},      {"T1", "Green", "T", "G"},
    };
    for (const Case &c : cases)
        apply(row(c.timeline, "False", 1, c.flag));
    const QList<DbRow> log = rows(u"LineCrossingLog");
    ASSERT_EQ(log.size(), std::size(cases));
    for (int i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].value(u"CrossingStatus").toString(), QLatin1String(cases[i].status)) << i;
        EXPECT_EQ(log[i].value(u"TrackStatus").toString(), QLatin1String(cases[i].trackStatus)) << i;
    }
    // The model keeps the whole word Yellow, whereas Checker is already turned into K there.
    EXPECT_EQ(car(QStringLiteral("5")).LapList[2].Crossings[0].TrackStatus, QStringLiteral("Yellow"));
    EXPECT_EQ(car(QStringLiteral("5")).LapList[2].Crossings[3].TrackStatus, QStringLiteral("K"));
}

TEST_F(PassingRowTest, EmptyElapsedTimeStillLogsTheCrossingsEarlierValues)
{
    apply(row("T1", "False", 2, "Green", ""));
    apply(row("T1", "False", 3, "Green", "70"));
    // Same lap and timeline as the row before, so the crossing already has values when this row
    // arrives without an elapsed time.
    const PassingRecord second = apply(row("T1", "False", 3, "Yellow", ""), 9);
    ASSERT_EQ(second.warnings.size(), 1);
    EXPECT_EQ(second.warnings[0].line, 9);

    const QList<DbRow> log = rows(u"LineCrossingLog");
    ASSERT_EQ(log.size(), 3);
    // Nothing was stored for this crossing before, so the log shows zeros, although the row does
    // have a passing time.
    EXPECT_EQ(log[0].value(u"ElapsedTime").toLongLong(), 0);
    EXPECT_EQ(log[0].value(u"TOD").toLongLong(), 0);
    EXPECT_EQ(log[2].value(u"ElapsedTime").toLongLong(), 70000);
    EXPECT_EQ(log[2].value(u"TOD").toLongLong(), 46861500);
    // The Yellow row did not touch the crossing, not even its flag.
    EXPECT_EQ(car(QStringLiteral("5")).LapList[4].Crossings[1].TrackStatus, QStringLiteral("Green"));
}

TEST_F(PassingRowTest, RowsTheModelCannotHoldWriteNothing)
{
    struct Case
    {
        QString line;
        bool warned;
    };
    const Case cases[] = {
        {row("XX", "True", 1), true},     // unknown timeline: none is made
        {row("T1", "True", -2), true},    // lap -1
        {row("T1", "True", 10000), true}, // past the lap limit
        {row("T1", "True", 2000000000), true},
        {row("T1", "True", 2147483647), true}, // plus one would overflow
        {QStringLiteral("5,Kim,Ash,T1,1,1,True,x"), true},
        {QStringLiteral(",Kim,Ash,T1,1,1,True,1"), false},
        {QStringLiteral(" \t "), false},
    };
    int line = 1;
    for (const Case &c : cases) {
        // The target's warnings pile up over the calls, so they are cleared to keep one case from
        // answering for the next.
        m_target.warnings.clear();
        const PassingRecord record = apply(c.line, line++);
        EXPECT_EQ(!(record.warnings + m_target.warnings).isEmpty(), c.warned) << c.line.toStdString();
    }
    EXPECT_EQ(m_db->table(u"LineCrossingLog").count(), 0);
    EXPECT_EQ(Track.TimeLines.size(), 5);
    // The rejected rows still create car 5, but add no laps and no stop, although their pit field
    // is True.
    ASSERT_EQ(LiveCompetitors.size(), 1);
    EXPECT_EQ(LiveCompetitors[0].LapList.size(), 0);
    EXPECT_EQ(LiveCompetitors[0].PitStops, 0);

    // The highest lap accepted: 9999 is stored as lap 10000, which makes 10001 entries with slot
    // 0.
    apply(row("T1", "False", 9999));
    EXPECT_EQ(LiveCompetitors[0].LapList.size(), 10001);
}
