/*
 * Checks two ways of working with a session file written by decoding the recorded race. One test
 * restores it in a single call and again in small steps driven by the event loop, then compares
 * the two models field by field. The other logs the race into a second file, merges that into the
 * first and counts rows on disk. Both rely on SetUp having committed the decoded race.
 */
#include "FieldDifferences.h"
#include "LapFeedFixture.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SlicedRun.h"
#include "storage/DbCrossingRows.h"
#include "storage/DbStintRows.h"
#include "storage/SessionMerge.h"
#include "storage/SessionRestore.h"
#include "storage/SessionRestoreJob.h"
#include "storage/TrackSessionStore.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The simulator's race decoded into a session file on disk, as the input pass logs it.
class SteppedRestore : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        m_db->close();
        m_db->setInMemory(false);
        ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("Harbour_race.abs"), true))
            << m_db->lastError().toStdString();
        // The row stores have to be attached before the race is decoded, or its stints, sections
        // and crossings would have nowhere to go. The globals hold plain pointers; the fixture
        // owns the objects, so TearDown clears the globals before the members are destroyed.
        m_stints = std::make_unique<DbStintRows>(m_db->connection());
        m_sections = std::make_unique<DbSectionLogRows>(m_db->connection());
        m_crossings = std::make_unique<DbCrossingLogStore>(m_db->connection());
        StintsTable = m_stints.get();
        SectionLogTable = m_sections.get();
        LineCrossingLogTable = m_crossings.get();
        decodeRecordedRace();
        SaveTrackToSession(m_db->connection());
        m_db->connection().commit();
        m_ticksPerMs = LiveSessionInfo.TicksPerMs;
        m_decimals = LiveSessionInfo.Decimals;
    }
    void TearDown() override
    {
        StintsTable = nullptr;
        SectionLogTable = nullptr;
        LineCrossingLogTable = nullptr;
        LapFeedTest::TearDown();
    }

    // Puts back the time base taken after decoding, since the reset wipes it along with the rest
    // of the model.
    void freshModel()
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = m_ticksPerMs;
        LiveSessionInfo.Decimals = m_decimals;
    }

    std::unique_ptr<DbStintRows> m_stints;
    std::unique_ptr<DbSectionLogRows> m_sections;
    std::unique_ptr<DbCrossingLogStore> m_crossings;
    int32_t m_ticksPerMs = 1;
    int32_t m_decimals = 3;
    ScriptedDialogs m_dialogs;
    // Declared after m_dialogs because it is built from it and must be destroyed first.
    DialogsScope m_scope{m_dialogs};
};

// Counts a table's rows with plain SQLite, apart from the program's own connection.
qint64 plainCount(const QString &file, const QString &table)
{
    const QString name = QStringLiteral("plain-count");
    qint64 count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)) && query.next())
                count = query.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

TEST_F(SteppedRestore, TheSteppedRestoreBuildsTheModelOfTheOneCallRestore)
{
    freshModel();
    RestoreProgress progress;
    RestoreSession(*m_db, progress, false, 0);
    const ArrayOfCompetitors whole = LiveCompetitors.copy();
    const ArrayOfFlagInfo flags = FlagPeriods.copy();
    ASSERT_GE(whole.size(), 2);

    freshModel();
    SlicedRun run;
    run.setSliceMs(0); // one step per turn: every boundary between steps is crossed
    auto job = std::make_unique<SessionRestoreJob>(*m_db, progress, false, 0);
    job->setRowsPerStep(7); // a car's rows in many steps
    int turns = 0;
    // Starts true so that a run which never signals its end fails the check below; the turn limit
    // keeps such a run from hanging the test.
    bool aborted = true;
    QObject::connect(&run, &SlicedRun::finished, [&](bool a) { aborted = a; });
    ASSERT_TRUE(run.start(std::move(job), QStringLiteral("Restore")));
    while (run.isRunning() && turns < 1000000) {
        QCoreApplication::processEvents();
        ++turns;
    }
    EXPECT_FALSE(aborted);
    // Guards against a restore that finishes in a few big steps: with 2 cars it must take at least
    // 5 turns.
    EXPECT_GT(turns, whole.size() * 2);

    FieldDifferences differences;
    differences.start("LiveCompetitors");
    differences.compare(whole, *&LiveCompetitors);
    differences.start("FlagPeriods");
    differences.compare(flags, *&FlagPeriods);
    for (const std::string &name : differences.names)
        ADD_FAILURE() << name << " differs from the one-call restore";
}

TEST_F(SteppedRestore, MergingASecondRaceFileAddsExactlyItsRows)
{
    const QString first = m_db->fileName();
    const QStringList tables = {QStringLiteral("Competitors"),     QStringLiteral("Session"),
                                QStringLiteral("SessionLog"),      QStringLiteral("SectionLog"),
                                QStringLiteral("LineCrossingLog"), QStringLiteral("FlagTimes")};
    QHash<QString, qint64> firstRows;
    for (const QString &table : tables)
        firstRows[table] = plainCount(first, table);
    ASSERT_GT(firstRows[QStringLiteral("SessionLog")], 20);

    // The same race logged a second time into a file of its own.
    m_db->close();
    // The second decode must start from an empty model, not continue the first race.
    freshModel();
    ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("Harbour_second.abs"), true));
    decodeRecordedRace();
    m_db->connection().commit();
    const QString second = m_db->fileName();
    QHash<QString, qint64> secondRows;
    for (const QString &table : tables)
        secondRows[table] = plainCount(second, table);

    m_db->close();
    ASSERT_TRUE(m_db->OpenSessionDatabase(first, false));
    const MergeResult result = MergeSessionFile(m_db->connection(), second);
    ASSERT_TRUE(result.merged) << result.error.toStdString();
    m_db->close(); // every row on disk for the plain count
    // Both files hold the same race, so this also shows that equal rows are not folded together:
    // 30 laps in each would have to give 60.
    for (const QString &table : tables)
        EXPECT_EQ(plainCount(first, table), firstRows[table] + secondRows[table]) << table.toStdString();
}

} // namespace
