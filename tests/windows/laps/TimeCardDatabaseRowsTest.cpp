#include "storage/SessionDatabase.h"
#include "support/QueryPlanWatch.h"
#include "support/SessionSettingsIn.h"
#include "windows/laps/TimeCardFixture.h"

#include <QTemporaryDir>
#include <array>

namespace {

// The card's rows from a session database holding the lap and section logs of car 12.
class TimeCardDatabaseRowsTest : public TimeCardFixture
{
protected:
    void SetUp() override
    {
        TimeCardFixture::SetUp();
        ASSERT_TRUE(database.OpenSessionDatabase(QStringLiteral("card.abs"), true))
            << database.lastError().toStdString();
    }

    // Lap `lap` of car 12, ending at lap × 100 s after 90 s, with its three sections logged.
    void logLap(int lap, const QVariant &lapTime = 90000, const QString &status = QStringLiteral("Active"))
    {
        const qint64 end = 100000LL * lap;
        logLapRow(lap, end, lapTime, status);
        logSections(lap, end - 90000, {40000, 45000, 2000});
    }

    // The lap log row of lap `lap` of car 12, ending at `end`.
    void logLapRow(int lap, qint64 end, const QVariant &lapTime,
                   const QString &status = QStringLiteral("Active"))
    {
        database.table(u"SessionLog")
            .insert({{"SessionCode", "RA.1"},
                     {"Number", "12"},
                     {"Laps", lap},
                     {"LapTime", lapTime},
                     {"ElapsedTime", end},
                     {"LapStatus", "T"},
                     {"Status", status},
                     {"TrackStatus", "G"},
                     {"Driver", "Ann Driver"},
                     {"Rank", 3},
                     {"TimeBLeader", 2500},
                     {"LapsBLeader", 0},
                     {"TimeBPrec", 1250},
                     {"LapsBPrec", 0},
                     {"LastPitLap", 0},
                     {"TrackTemp", 36.5},
                     {"Humidity", 0.125},
                     {"Brake", 5000.0}});
    }

    // The rows of the sections S1, S2 and T1 of lap `lap` of car 12, each closed `times` after the last,
    // from `start` on.
    void logSections(int lap, qint64 start, const std::array<qint64, 3> &times)
    {
        const char *names[] = {"S1", "S2", "T1"};
        qint64 at = start;
        for (size_t s = 0; s < times.size(); ++s) {
            at += times[s];
            database.table(u"SectionLog")
                .insert({{"SessionCode", "RA.1"},
                         {"Number", "12"},
                         {"Section", names[s]},
                         {"SectionTime", times[s]},
                         {"ElapsedTime", at},
                         {"Lap", lap}});
        }
    }

    TimeCardWrite writeLogged(TimeCardPass pass = TimeCardPass::Everything)
    {
        const TimeCardFields fields(table, Track);
        return WriteDatabaseRows(table, fields, database.connection(), QStringLiteral("12"), options, pass,
                                 progress[QStringLiteral("12")]);
    }

    QTemporaryDir dir;
    SessionDatabase database{SessionSettingsIn(dir.path())};
};

} // namespace

TEST_F(TimeCardDatabaseRowsTest, LoggedLapsBecomeRowsWithTheirSections)
{
    logLap(1);
    logLap(2);
    EXPECT_EQ(writeLogged().rows, 2);
    EXPECT_EQ(writeLogged().rows, 2);
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "Lap").toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "LSP").toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "P").toString(), "3");
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "Diff").toString(), "2.500");
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "Gap").toString(), "1.250");
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 200.0, "S1").toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 200.0, "S2").toDouble(), 45.0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 200.0, "T1").toDouble(), 180.0); // a trap is a speed
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "Track").toInt(), 36);
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "Humidity").toInt(), 12);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 200.0, "Brake").toDouble(), 5.0);
    // A car the model does not know is not added to it, and its team stays empty.
    EXPECT_EQ(LiveCompetitors.size(), 0);
    EXPECT_EQ(value(QStringLiteral("12"), 200.0, "Team").toString(), QString());
}

TEST_F(TimeCardDatabaseRowsTest, ALapsSectionsAreItsOwnWhenThePreviousLapEndsAtItsStart)
{
    // Back to back: lap 1 ends, with its trap T1, at 87 s, where lap 2 starts.
    logLapRow(1, 87000, 87000);
    logSections(1, 0, {40000, 45000, 2000});
    logLapRow(2, 178000, 91000);
    logSections(2, 87000, {42000, 45000, 4000});
    writeLogged();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 87.0, "T1").toDouble(), 180.0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 178.0, "S1").toDouble(), 42.0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 178.0, "T1").toDouble(), 90.0);
}

TEST_F(TimeCardDatabaseRowsTest, StatusLapTimeAndGapsAsLogged)
{
    logLap(1, 90000, QStringLiteral("iNvAlIdAtEd"));
    logLap(2, QVariant());
    logLap(3, 0);
    logLap(4);
    database.table(u"SessionLog").update(4, {{"LapsBLeader", 2}, {"LapsBPrec", 1}});
    logLap(5);
    database.table(u"SessionLog").update(5, {{"LapsBLeader", 2}});
    writeLogged();
    EXPECT_EQ(value(QStringLiteral("12"), 100.0, "Status").toString(), "I");
    EXPECT_EQ(rowOf(QStringLiteral("12"), 200.0), -1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 300.0, "Speed").toDouble(), 0.0);
    EXPECT_EQ(value(QStringLiteral("12"), 300.0, "Status").toString(), "T");
    EXPECT_EQ(value(QStringLiteral("12"), 400.0, "Diff").toString(), "2L");
    EXPECT_EQ(value(QStringLiteral("12"), 400.0, "Gap").toString(), "1L");
    EXPECT_EQ(value(QStringLiteral("12"), 500.0, "Diff").toString(), "2L");
    EXPECT_EQ(value(QStringLiteral("12"), 500.0, "Gap").toString(), "1.250");
}

TEST_F(TimeCardDatabaseRowsTest, OneTrackSectionReadsNoSections)
{
    Track.Sections = 1;
    logLap(1);
    writeLogged();
    EXPECT_FALSE(value(QStringLiteral("12"), 100.0, "S1").isValid());
}

TEST_F(TimeCardDatabaseRowsTest, ALiveRefreshReadsFromTheRowWrittenLast)
{
    logLap(1);
    logLap(2);
    writeLogged();
    database.table(u"SessionLog").update(1, {{"Status", "Invalidated"}}); // not read by a live refresh
    logLap(3);
    EXPECT_EQ(writeLogged(TimeCardPass::NewLaps).rows, 2);
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("12"), 300.0, "S2").toDouble(), 45.0);
    EXPECT_EQ(value(QStringLiteral("12"), 100.0, "Status").toString(), "T");
    writeLogged();
    EXPECT_EQ(value(QStringLiteral("12"), 100.0, "Status").toString(), "I");
}

// A whole card reads the car's rows by its index; a live refresh reads the rows written since by their row
// ids, which does not grow with the race: the car's index would read all its laps again.
TEST_F(TimeCardDatabaseRowsTest, NoPassReadsALogWholeAndALiveRefreshOnlyTheNewRows_Issue143)
{
    logLap(1);
    logLap(2);
    QueryPlanWatch watch(database.connection());
    writeLogged();
    const QString wholeCar = watch.statementWith(QStringLiteral("FROM main.\"SessionLog\""));
    logLap(3);
    writeLogged(TimeCardPass::NewLaps);
    EXPECT_EQ(
        watch.scansOf({QStringLiteral("SessionLog"), QStringLiteral("SectionLog")}).join(u'\n').toStdString(),
        "");
    QStringList live = watch.statements();
    live.removeAll(wholeCar);
    const QString newLaps = live.filter(QStringLiteral("FROM main.\"SessionLog\"")).value(0);
    ASSERT_FALSE(newLaps.isEmpty());
    EXPECT_TRUE(watch.plan(newLaps).join(u'\n').contains(u"rowid>"))
        << watch.plan(newLaps).join(u'\n').toStdString();
}
