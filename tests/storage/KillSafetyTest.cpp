#include "SampleSession.h"
#include "StorageTestSupport.h"
#include "session/ModelGlobals.h"
#include "storage/SessionSnapshotFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>

namespace {

const char WriterFolderVariable[] = "TT_STORAGE_WRITER_FOLDER";
constexpr int RowsPerPass = 10;

SessionDatabaseSettings writerSettings(const QString &folder)
{
    return SessionSettingsIn(folder);
}

// Left in its folder by a writer process once it has written enough to be killed in the middle of its work.
void markStarted(const QString &folder)
{
    QFile started(folder + QStringLiteral("/started"));
    started.open(QIODevice::WriteOnly);
}

// Runs this test program again as the writer `test`, its folder named by the environment `variable`; once
// the writer has marked that it started, lets it write on for `ms` milliseconds and kills it.
void killWriterAtWork(const QString &folder, const char *variable, const QString &test, int ms)
{
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), folder);
    writer.setProcessEnvironment(environment);
    writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    ASSERT_TRUE(writer.waitForStarted());
    const QString started = folder + QStringLiteral("/started");
    QElapsedTimer waiting;
    waiting.start();
    while (!QFile::exists(started) && waiting.elapsed() < 20000)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(started));
    QThread::msleep(ms);
    writer.kill();
    writer.waitForFinished();
}

} // namespace

// Run by the test below as a separate process: logs lap rows pass after pass until it is killed.
TEST(KilledWriterProcess, WritesPassesUntilKilled)
{
    const QString folder = qEnvironmentVariable(WriterFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as the writer of AKilledWriterLeavesWholePassesAndItsLockIsTakenOver";
    SessionDatabase db(writerSettings(folder));
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("race.abs"), true));
    DbTable laps = db.table(u"SessionLog");
    QElapsedTimer running;
    running.start();
    for (int pass = 0; running.elapsed() < 30000; ++pass) {
        {
            DbPass scope(db.connection());
            for (int lap = 0; lap < RowsPerPass; ++lap)
                laps.insert({{"Number", "1"}, {"Laps", pass * RowsPerPass + lap}});
        }
        if (pass == 5)
            markStarted(folder);
    }
}

TEST_F(StorageTest, AKilledWriterLeavesWholePassesAndItsLockIsTakenOver)
{
    ASSERT_NO_FATAL_FAILURE(killWriterAtWork(m_dir.path(), WriterFolderVariable,
                                             QStringLiteral("KilledWriterProcess.WritesPassesUntilKilled"),
                                             50));

    SessionDatabase db(writerSettings(m_dir.path()));
    ASSERT_TRUE(db.OpenSessionDatabase(QStringLiteral("race.abs"), false));
    EXPECT_EQ(db.fileName(), path("Databases/race.abs")); // the dead writer's lock does not count
    const qint64 rows = db.table(u"SessionLog").count();
    EXPECT_GE(rows, 6 * RowsPerPass);
    EXPECT_EQ(rows % RowsPerPass, 0) << "a pass was cut in half";
    QSqlQuery check(db.connection().database());
    ASSERT_TRUE(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
    EXPECT_EQ(check.value(0).toString(), "ok");
}

namespace {

const char SnapshotFolderVariable[] = "TT_SNAPSHOT_WRITER_FOLDER";

void fillSnapshotSession(int cars)
{
    ResetModelGlobals();
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    for (int car = 1; car <= cars; ++car)
        LiveCompetitors.append(sampleCompetitor(car, 40, 6, 4));
}

} // namespace

// Run by the test below as a separate process: writes the same snapshot file over and over until killed.
TEST(KilledSnapshotWriterProcess, WritesSnapshotsUntilKilled)
{
    const QString folder = qEnvironmentVariable(SnapshotFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as the writer of AKilledSnapshotWriterLeavesThePreviousFileWhole";
    QElapsedTimer running;
    running.start();
    for (int round = 0; running.elapsed() < 30000; ++round) {
        fillSnapshotSession(20 + round % 5);
        ASSERT_TRUE(SaveSessionSnapshotFile(folder + QStringLiteral("/race.bin")));
        if (round == 2)
            markStarted(folder);
    }
}

TEST_F(StorageTest, AKilledSnapshotWriterLeavesThePreviousFileWhole)
{
    ASSERT_NO_FATAL_FAILURE(
        killWriterAtWork(m_dir.path(), SnapshotFolderVariable,
                         QStringLiteral("KilledSnapshotWriterProcess.WritesSnapshotsUntilKilled"), 30));

    ResetModelGlobals();
    SessionDatabase db(settings());
    QString error;
    ASSERT_TRUE(LoadSessionSnapshotFile(path("race.bin"), db, &error)) << error.toStdString();
    EXPECT_GE(LiveCompetitors.size(), 20);
    EXPECT_LE(LiveCompetitors.size(), 24);
    ResetModelGlobals();
}
