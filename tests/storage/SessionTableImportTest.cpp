/*
 * Checks that an import writes the live session into the Competitors, SessionInfo and Session
 * tables. SetUp() builds three cars in the model globals and opens an empty database; a test then
 * changes a field or two, runs ImportSessionTables() and reads the result back through row(). The
 * import also writes to the live cars, so some checks look at LiveCompetitors after it. Repeated
 * imports within a test rely on existing rows being overwritten.
 */
#include "storage/SessionTableImport.h"

#include "ModelStorageTest.h"
#include "session/Classes.h"
#include "storage/DbCursor.h"

namespace {

// Three cars of session R1: the leader (class GT), a car two laps down without a valid class, and an
// unclassified car.
class SessionTableImportTest : public ModelStorageTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the next statement already uses m_db.
        ModelStorageTest::SetUp();
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("import.abs"), true));
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        LiveSessionInfo.EventName = QStringLiteral("Spring Event");
        LiveSessionInfo.TrackStatus = QStringLiteral("G");
        LiveSessionInfo.PitLaps = 3;
        Track.TrackName = QStringLiteral("Lime Rock");

        TCompetitorInfo leader = NewCompetitorInfo(QStringLiteral("1"), 101, -1, 0);
        // The outer spaces are deliberate: the full name is expected as "Ann Driver", with one
        // space between the parts and none around them.
        leader.FirstName = QStringLiteral(" Ann");
        leader.LastName = QStringLiteral("Driver ");
        leader.ClassNr = FindClass(QStringLiteral("GT"), true);
        leader.Rank = 1;
        leader.Laps = 10;
        leader.FastTime = 95000;
        // Laps are indexed by number, so lap 10 needs a length of 11. The import takes LeaderLap
        // from the entry at the car's lap count.
        leader.LapList.setLength(11);
        leader.LapList[10].LeaderLap = 10;
        TCompetitorInfo lapped = NewCompetitorInfo(QStringLiteral("2"), 102, -1, 0);
        lapped.ClassNr = -1;
        lapped.Rank = 2;
        lapped.Laps = 8;
        // The two forms a gap text can take: a number of laps here, a time in the next statement.
        lapped.GapToLeader = QStringLiteral("2 Laps");
        lapped.GapToPrevious = QStringLiteral("1:02.345");
        lapped.LapList.setLength(3); // no lap entry 8
        TCompetitorInfo unranked = NewCompetitorInfo(QStringLiteral("3"), 103, -1, 0);
        LiveCompetitors = {leader, lapped, unranked};
        // Entry 0 is unused, entries 1 and 2 point to the cars at index 0 and 1. Car 3 is in no
        // entry, and so gets a Competitors row but no Session row.
        ResultsOrder.setLength(3);
        ResultsOrder[1].Index = 0;
        ResultsOrder[2].Index = 1;
    }

    // Looks a car up within session R1. When no row matches it returns a null row, so a test can
    // check for absence with isNull().
    DbRow row(QStringView table, const QString &number)
    {
        DbTable t = m_db->table(table);
        const qint64 idx = t.locate(u"SessionCode;Number", {QStringLiteral("R1"), number});
        return idx > 0 ? t.read(idx) : DbRow();
    }
};

} // namespace

TEST_F(SessionTableImportTest, WritesEntrantsSessionAndStandingsOnceHoweverOftenImported)
{
    ASSERT_TRUE(ImportSessionTables(m_db->connection()));
    // The second import must find and overwrite the rows of the first; if it added rows instead,
    // the counts below would double.
    ASSERT_TRUE(ImportSessionTables(m_db->connection()));
    EXPECT_EQ(m_db->table(u"Competitors").count(), 3);
    EXPECT_EQ(m_db->table(u"SessionInfo").count(), 1);
    EXPECT_EQ(m_db->table(u"Session").count(), 2);
    EXPECT_TRUE(row(u"Session", QStringLiteral("3")).isNull());

    const DbRow entrant = row(u"Competitors", QStringLiteral("1"));
    EXPECT_EQ(entrant.value(u"FullName").toString(), QStringLiteral("Ann Driver"));
    EXPECT_EQ(entrant.value(u"Class").toString(), QStringLiteral("GT"));
    // A car without a valid class gets the text "-1" as its class name, in Competitors and in
    // Session alike.
    EXPECT_EQ(row(u"Competitors", QStringLiteral("2")).value(u"Class").toString(), QStringLiteral("-1"));
    EXPECT_EQ(row(u"Competitors", QStringLiteral("2")).value(u"ClassNr").toInt(), -1);
    EXPECT_EQ(row(u"Session", QStringLiteral("2")).value(u"Class").toString(), QStringLiteral("-1"));

    DbCursor info = m_db->table(u"SessionInfo").cursor();
    ASSERT_TRUE(info.open());
    EXPECT_EQ(info.row().value(u"EventShortName").toString(), QStringLiteral("Spring Event"));
    // The QLaps column is filled from PitLaps, which SetUp() sets to 3.
    EXPECT_EQ(info.row().value(u"QLaps").toInt(), 3);
    EXPECT_EQ(info.row().value(u"TrackName").toString(), QStringLiteral("Lime Rock"));

    const DbRow leader = row(u"Session", QStringLiteral("1"));
    EXPECT_EQ(leader.value(u"LeaderLap").toInt(), 10);
    EXPECT_EQ(leader.value(u"TrackStatus").toString(), QStringLiteral("G"));
    // The import copies the session's track status to the live car as well as to its row; SetUp()
    // sets it on the session only.
    EXPECT_EQ(LiveCompetitors[0].TrackStatus, QStringLiteral("G"));
    // A car without a lap entry at its lap count still gets its row, without the leader's lap.
    EXPECT_TRUE(row(u"Session", QStringLiteral("2")).value(u"LeaderLap").isNull());
}

TEST_F(SessionTableImportTest, Issue20GapTextsBecomeLapsOrTicks)
{
    for (const int ticksPerMs : {1, 10}) {
        LiveSessionInfo.TicksPerMs = ticksPerMs;
        ASSERT_TRUE(ImportSessionTables(m_db->connection()));
        const DbRow lapped = row(u"Session", QStringLiteral("2"));
        EXPECT_EQ(lapped.value(u"TimeBLeader").toLongLong(), 0);
        EXPECT_EQ(lapped.value(u"LapsBLeader").toInt(), 2);
        // "1:02.345" is 62.345 seconds, so 62345 ticks at one tick per millisecond and 623450 at
        // ten. A lap gap fills the laps column and leaves the time at 0, and a time gap does the
        // reverse.
        EXPECT_EQ(lapped.value(u"TimeBPrec").toLongLong(), 62345 * ticksPerMs);
        EXPECT_EQ(lapped.value(u"LapsBPrec").toInt(), 0);
    }
}

// A gap given to the tenth of a millisecond keeps that tenth at ten ticks per millisecond.
TEST_F(SessionTableImportTest, Issue129GapTextsKeepEveryTick)
{
    LiveSessionInfo.TicksPerMs = 10;
    const struct
    {
        const char *gap;
        qint64 ticks;
    } cases[] = {{"49.1001", 491001}, {"0.0004", 4}, {"1:02.3456", 623456}, {"12.3", 123000}};
    for (const auto &c : cases) {
        LiveCompetitors[1].GapToPrevious = QString::fromLatin1(c.gap);
        ASSERT_TRUE(ImportSessionTables(m_db->connection()));
        EXPECT_EQ(row(u"Session", QStringLiteral("2")).value(u"TimeBPrec").toLongLong(), c.ticks) << c.gap;
    }
}

TEST_F(SessionTableImportTest, OverallBestTimeIsTheBetterOfPreviousAndSessionBest)
{
    struct Case
    {
        int64_t previous, fast, expected;
    };
    // Zero means that there is no time, so it must not win as the smaller value: 0 and 95000 give
    // 95000, and 94000 and 0 give 94000.
    for (const Case &c : {Case{0, 95000, 95000}, Case{94000, 95000, 94000}, Case{96000, 95000, 95000},
                          Case{94000, 0, 94000}}) {
        LiveCompetitors[0].PrevBestTime = c.previous;
        LiveCompetitors[0].FastTime = c.fast;
        ASSERT_TRUE(ImportSessionTables(m_db->connection()));
        // The result is stored in the live car too, not just in the table.
        EXPECT_EQ(LiveCompetitors[0].OverallBestTime, c.expected) << c.previous << " " << c.fast;
        EXPECT_EQ(row(u"Session", QStringLiteral("1")).value(u"OverallBestTime").toLongLong(), c.expected);
    }
}

TEST_F(SessionTableImportTest, ARowThatCannotBeWrittenEndsTheImportWithTheReason)
{
    LiveCompetitors[1].PrevBestTime = int64_t(1) << 40; // beyond the 32-bit column
    QString error;
    EXPECT_FALSE(ImportSessionTables(m_db->connection(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Competitors"))) << error.toStdString();
    // Car 1 was written before car 2 failed, and its row stays: the import isn't undone as a
    // whole. Session is still empty because the standings come after the entrants.
    EXPECT_EQ(m_db->table(u"Competitors").count(), 1);
    EXPECT_EQ(m_db->table(u"Session").count(), 0);
}
