/*
 * Checks messages that correct laps already run: $D invalidates a lap in the model or marks its
 * logged row deleted, and $G brings pit stop times. Numbers in these messages are hexadecimal. The
 * tests use one car with twelve lap entries, log rows where needed, send the message and compare
 * the model with the tables. Pit stop times are kept in a section named STOPTIME, which the
 * decoder adds to the track once other sections exist.
 */
#include "SessionFeedFixture.h"
#include "session/CompetitorRegistry.h"
#include "session/LapEdits.h"
#include "session/TrackLookups.h"

namespace {

class DeleteLapPitStop : public SessionFeedTest
{
protected:
    void SetUp() override
    {
        SessionFeedTest::SetUp();
        // The transponder has to match the 1234 sent in the messages, or the car is not found.
        m_car = FindCompetitor(QStringLiteral("7"), -1, true, 0x1234);
        // Laps 0 to 11 exist, so 0B is the last lap a message can reach and FF, or 255, lies
        // outside.
        LiveCompetitors[m_car].LapList.setLength(12);
    }
    TCompetitorInfo &car() { return LiveCompetitors[m_car]; }

    void logLap(const QString &number, int laps, int elapsed)
    {
        m_db->table(u"SessionLog")
            .insert({{QStringLiteral("SessionCode"), QStringLiteral("R1")},
                     {QStringLiteral("Number"), number},
                     {QStringLiteral("Laps"), laps},
                     {QStringLiteral("ElapsedTime"), elapsed},
                     {QStringLiteral("Status"), QStringLiteral("T")}});
    }

    int m_car = -1;
};

TEST_F(DeleteLapPitStop, InvalidateMarksTheModelLapOnly)
{
    logLap(QStringLiteral("7"), 10, 120000);
    // 0A is lap 10 and 1D4C0 is 120000, the values of the row logged above.
    EXPECT_EQ(process(feed("$D|I|1|R1|1234||7|0A|1D4C0")).code(), 0);
    EXPECT_EQ(car().LapList[10].LapStatus, "INVALIDATED");
    EXPECT_TRUE(LapsEdited); // open time cards write the lap again
    EXPECT_EQ(rows(u"SessionLog")[0].value(u"Status"), "T");
    // Cleared so that the two messages below, which must change nothing, can be seen to leave it
    // false.
    LapsEdited = false;
    process(feed("$D|I|1|R1|9999||7|0B|1D4C0")); // another transponder: no such car
    EXPECT_TRUE(car().LapList[11].LapStatus.isEmpty());
    process(feed("$D|I|1|R1|1234||7|FF|1D4C0")); // beyond the lap list
    EXPECT_FALSE(LapsEdited);
}

TEST_F(DeleteLapPitStop, DeleteMarksTheLoggedRow)
{
    logLap(QStringLiteral("7"), 10, 120000);
    logLap(QStringLiteral("7"), 11, 240000);
    logLap(QStringLiteral("7'"), 10, 120000);
    EXPECT_EQ(process(feed("$D|D|1|R1|1234||7|0A|1D4C0")).code(), 0);
    // The quotes are part of the car number, so no row matches, although lap 0B (11) and 3A980
    // (240000) fit the second row.
    process(feed("$D|D|1|R1|1234||7' OR '1'='1|0B|3A980"));
    const QList<DbRow> logged = rows(u"SessionLog");
    EXPECT_EQ(logged[0].value(u"Status"), "DELETED");
    EXPECT_EQ(logged[1].value(u"Status"), "T");
    EXPECT_EQ(logged[2].value(u"Status"), "T");
    process(feed("$D|D|1|R1|1234||7'|0A|1D4C0"));
    EXPECT_EQ(rows(u"SessionLog")[2].value(u"Status"), "DELETED");

    // A lap number that cannot be read ends in an error that is passed on to the caller, not in a
    // message quietly skipped.
    const FeedResult broken = process(feed("$D|D|1|R1|1234||7|zz|1D4C0"));
    EXPECT_EQ(broken.code(), -1);
    EXPECT_TRUE(broken.errorReachesCaller());
}

TEST_F(DeleteLapPitStop, PitStopTimesInTheStopTimeSection)
{
    session.SessionCode = QStringLiteral("R1");
    EXPECT_EQ(process(feed("$G|N|1|R1|7|1|3|929")).code(), 0); // no sections yet: ignored
    Track.ControlLine = QStringLiteral("SF");
    FindTimeLine(QStringLiteral("SF"), true);
    Track.SectionList.setLength(1);
    Track.SectionList[0].Name = QStringLiteral("S1");
    Track.SectionList[0].Start = QStringLiteral("SF");
    Track.SectionList[0].End = QStringLiteral("SF");
    // The message that was ignored before now adds STOPTIME, since the track has a section.
    process(feed("$G|N|1|R1|7|1|3|929"));
    const int stop = FindSection(QStringLiteral("STOPTIME"));
    ASSERT_GE(stop, 0);
    // Sized after STOPTIME was added, so that its index is valid in the laps read below.
    for (TLapTimes &lap : car().LapList)
        lap.Sections.setLength(Track.SectionList.size());

    // 929 is 2345 hundredths, or 23450 ms: 234500 ticks at ten per millisecond and 23450 at one.
    // 4E20 is 20000, just above the limit, and is kept as it is.
    const struct
    {
        int ticksPerMs;
        const char *line;
        int lap;
        qint64 ticks;
    } cases[] = {
        {10, "$G|N|1|R1|7|2|3|929|4|4E20", 3, 234500}, // 23.45 s in hundredths
        {10, "$G|N|1|R1|7|2|3|929|4|4E20", 4, 20000},  // above 19999: ticks
        {1, "$G|N|1|R1|7|1|5|929", 5, 23450},
    };
    for (const auto &c : cases) {
        session.TicksPerMs = c.ticksPerMs;
        // The option has to agree with TicksPerMs, because the decoder sets the time base from it
        // before a message is handled.
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, c.ticksPerMs == 10);
        process(feed(c.line));
        const TSectionTimes &entry = car().LapList[c.lap].Sections[stop];
        EXPECT_EQ(entry.SectionTime, c.ticks) << c.line;
        EXPECT_EQ(entry.Lap, c.lap);
        EXPECT_EQ(entry.Section, "STOPTIME");
    }
    // Lap 20 is 32 in decimal, beyond the twelve entries. Neither pair may leave a row or add a
    // second STOPTIME section.
    process(feed("$G|N|1|R1|7|2|20|1|6|zz")); // a lap not run yet, then an unreadable pair
    EXPECT_EQ(FindSection(QStringLiteral("STOPTIME")), stop);
    // The session's pit stops keep the times stored, one row per car and lap, for a restore to read back.
    QStringList logged;
    for (const DbRow &row : rows(u"PitStops"))
        logged << QStringList{row.value(u"SessionCode").toString(), row.value(u"Number").toString(),
                              row.value(u"Lap").toString(), row.value(u"PitStopTime").toString()}
                      .join(u' ');
    // Lap 3 was sent twice before with the same time and still has one row.
    EXPECT_EQ(logged, (QStringList{QStringLiteral("R1 7 3 234500"), QStringLiteral("R1 7 4 20000"),
                                   QStringLiteral("R1 7 5 23450")}));
    int stopSections = 0;
    for (const TSectionData &section : Track.SectionList)
        stopSections += section.Name == u"STOPTIME";
    EXPECT_EQ(stopSections, 1);
}

} // namespace
